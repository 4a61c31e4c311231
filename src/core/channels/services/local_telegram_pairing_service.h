#pragma once

#include "core/channels/services/runtime_file_lock.h"
#include "core/channels/services/telegram_pairing_service.h"
#include "core/json/json_document.h"
#include "core/project/project_context_service.h"

#include <QDateTime>

#include <memory>
#include <optional>

namespace zanthe::channels {

// The queue credentials/telegram-pairing.json and the allow-lists
// credentials/telegram-<account>-allowFrom.json under the state folder. Both belong
// to the runtime: every read-modify-write holds the runtime's own `.lock` sidecar,
// and every write replaces the file atomically with mode 600.
class LocalTelegramPairingService : public TelegramPairingService {
public:
    // Requests older than this are gone for the runtime, so they are left out.
    static constexpr qint64 kRequestLifetimeMs = 60 * 60 * 1000;

    explicit LocalTelegramPairingService(std::shared_ptr<project::ProjectContextService> projectContext,
                                         RuntimeFileLockTimings lockTimings = {});

    QCoro::Task<PairingRequests> listRequests() override;
    QCoro::Task<> approve(QString code) override;
    QCoro::Task<> reject(QString code) override;

    // The allow-list file name part for an account id, by the runtime's rule: lower
    // case, path characters and ".." replaced by "_", empty means "default".
    static QString safeAccountFileId(const QString& accountId);
    // Whether a request created at `createdAt` (as written) is still pending at `now`.
    static bool isFresh(const QString& createdAt, const QDateTime& now);

private:
    static QString _pairingStoreFile(const project::ProjectPaths& paths);
    static QString _allowFromFile(const project::ProjectPaths& paths, const QString& accountId);
    static json::Json _readPairingStore(const QString& file);
    static json::Json _readJsonMap(const QString& file, const std::optional<json::Json>& fallback);
    static void _writeJsonMap(const QString& file, const json::Json& map);
    // Removes the request with `code` under the queue's lock; with `allow`, first adds
    // its requester to the account's allow-list.
    QCoro::Task<> _decide(QString code, QString blankCodeMessage, bool allow);
    QCoro::Task<> _allowUser(project::ProjectPaths paths, QString accountId, QString userId);

    std::shared_ptr<project::ProjectContextService> projectContext_;
    RuntimeFileLockTimings lockTimings_;
};

} // namespace zanthe::channels
