#pragma once

#include "core/channels/services/telegram_pairing_service.h"
#include "core/config/models/telegram_config.h"
#include "core/state/container.h"

#include <QObject>
#include <QPointer>

namespace zanthe::channels {

// The last list of pending pairing requests read, for the pairing panels. It starts
// as the empty list and reads nothing until refresh() is called.
class TelegramPairingRequestsNotifier : public QObject {
    Q_OBJECT
public:
    explicit TelegramPairingRequestsNotifier(state::Container& container);

    // Loading (keeping the previous list), the list, or the failure of the last read.
    state::AsyncCell<PairingRequests>& requests() { return requests_; }

    // Reads the queue again; a failure becomes the failed state (never thrown).
    QCoro::Task<> refresh();
    // Approves or rejects through the service, then refreshes. A failure of the
    // decision is thrown and no refresh follows.
    QCoro::Task<> approve(QString code);
    QCoro::Task<> reject(QString code);

private:
    TelegramPairingService& _service();

    QPointer<state::Container> container_;
    state::AsyncCell<PairingRequests> requests_;
};

// The application's LocalTelegramPairingService.
extern const state::Provider<TelegramPairingService> telegramPairingServiceProvider;
// The one TelegramPairingRequestsNotifier of the run.
extern const state::Provider<TelegramPairingRequestsNotifier> telegramPairingRequestsProvider;
// telegram.json as saved; invalidate it after a save, clear or switch.
extern const state::AsyncProvider<config::TelegramConfig> telegramConfigProvider;

} // namespace zanthe::channels
