/*
 * Reads and edits the runtime's Telegram pairing queue and per-account allow-lists, stored as JSON
 * files under the project's state folder. listRequests() reads the queue under the runtime's file
 * lock and returns only entries that are still fresh. approve() and reject() both go through
 * _decide(), which holds the queue lock and splits out the wanted code. With approval, it first
 * adds the requester to the allow-list under that file's own lock. It then writes the shortened
 * queue back. Malformed fields raise UserError before anything is written.
 */
#include "core/channels/services/local_telegram_pairing_service.h"

#include "core/errors/user_error.h"
#include "core/json/kept_number.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace zanthe::channels {

namespace {

using json::Json;

const QString kStoreMissing = QStringLiteral("未找到 Telegram 配对存储文件，先让用户私聊机器人后再查询。");
const QString kNotAnObject = QStringLiteral("Telegram 配对存储文件格式不正确。");
const QString kNoSuchRequest = QStringLiteral("没有找到对应的待审核配对请求。");

// A text field of a queue entry: trimmed; absent or null is empty; any other JSON
// type is a type error.
QString textField(const Json& entry, const char* key) {
    // Example: {"code": " AB12 "} gives "AB12" for code and empty for id, while {"code": 5}
    // throws.
    if (!entry.contains(key) || entry[key].is_null()) {
        return {};
    }
    if (!entry[key].is_string()) {
        throw UserError(QStringLiteral("Telegram 配对请求的 %1 不是文本。").arg(QString::fromLatin1(key)));
    }
    return QString::fromStdString(entry[key].get<std::string>()).trimmed();
}

Json requestsOf(const Json& store) {
    // A store without `requests`, or with null there, is an empty queue rather than an error.
    if (!store.contains("requests") || store["requests"].is_null()) {
        return Json::array();
    }
    if (!store["requests"].is_array()) {
        throw UserError(QStringLiteral("Telegram 配对存储文件的 requests 不是数组。"));
    }
    return store["requests"];
}

// The queue split by one code: the entries that stay, and of the removed ones the
// last that is still pending (an expired one is gone for the runtime). Every
// object's `code` is examined, so a code of another type fails before any write.
struct CodeSplit {
    Json kept = Json::array();
    std::optional<Json> matched;
};

// Example: for the queue [A (code X, fresh), B (code Y), C (code X, expired)] and wanted X, kept
// is [B] and matched is A. If C were fresh too, matched would be C, the later one. Both X entries
// are removed either way.
CodeSplit splitByCode(const Json& requests, const QString& wanted, const QDateTime& now) {
    CodeSplit split;
    for (const Json& entry : requests) {
        // Entries that are not objects fall through and are kept untouched.
        if (entry.is_object() && textField(entry, "code") == wanted) {
            if (LocalTelegramPairingService::isFresh(textField(entry, "createdAt"), now)) {
                split.matched = entry;
            }
            continue;
        }
        split.kept.push_back(entry);
    }
    return split;
}

// Folders the runtime's state lives in are private to the owner.
void makePrivateFolder(const QString& folder) {
    // An existing folder keeps whatever mode it has; only a folder created here is narrowed to the
    // owner.
    if (QFileInfo(folder).isDir()) {
        return;
    }
    if (!QDir().mkpath(folder)) {
        throw FileSystemError(QStringLiteral("无法创建文件夹 %1").arg(folder));
    }
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

} // namespace

LocalTelegramPairingService::LocalTelegramPairingService(std::shared_ptr<project::ProjectContextService> projectContext,
                                                         RuntimeFileLockTimings lockTimings)
    : projectContext_(std::move(projectContext)), lockTimings_(lockTimings) {}

QString LocalTelegramPairingService::safeAccountFileId(const QString& accountId) {
    // Example: " Main/Bot " becomes "main_bot", "a..b" becomes "a_b", and a blank id becomes
    // "default".
    QString id = accountId.trimmed().toLower();
    for (const QChar c : QStringLiteral("\\/:*?\"<>|")) {
        id.replace(c, QLatin1Char('_'));
    }
    id.replace(QStringLiteral(".."), QStringLiteral("_"));
    return id.isEmpty() ? QStringLiteral("default") : id;
}

bool LocalTelegramPairingService::isFresh(const QString& createdAt, const QDateTime& now) {
    // Text that does not parse gives an invalid time, which counts as stale. A creation time in
    // the future has a negative distance and counts as fresh. Example: created 59 minutes before
    // now is fresh; 61 minutes before is not.
    const QDateTime created = QDateTime::fromString(createdAt, Qt::ISODateWithMs);
    return created.isValid() && created.msecsTo(now) <= kRequestLifetimeMs;
}

QString LocalTelegramPairingService::_pairingStoreFile(const project::ProjectPaths& paths) {
    return QDir(paths.stateDir()).filePath(QStringLiteral("credentials/telegram-pairing.json"));
}

QString LocalTelegramPairingService::_allowFromFile(const project::ProjectPaths& paths, const QString& accountId) {
    return QDir(paths.stateDir())
        .filePath(QStringLiteral("credentials/telegram-%1-allowFrom.json").arg(safeAccountFileId(accountId)));
}

// With a fallback, a missing file yields the fallback; without one, it raises the store-missing
// user error. An existing file must hold a JSON object.
Json LocalTelegramPairingService::_readJsonMap(const QString& file, const std::optional<Json>& fallback) {
    if (!QFileInfo::exists(file)) {
        if (fallback) {
            return *fallback;
        }
        throw UserError(kStoreMissing);
    }
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        throw FileSystemError(QStringLiteral("无法读取 %1：%2").arg(file, in.errorString()));
    }
    const Json value = json::parseJson(in.readAll());
    if (!value.is_object()) {
        throw UserError(kNotAnObject);
    }
    return value;
}

Json LocalTelegramPairingService::_readPairingStore(const QString& file) {
    return _readJsonMap(file, std::nullopt);
}

void LocalTelegramPairingService::_writeJsonMap(const QString& file, const Json& map) {
    makePrivateFolder(QFileInfo(file).absolutePath());
    json::writeJsonDocument(file, map, json::Access::ownerOnly);
}

QCoro::Task<PairingRequests> LocalTelegramPairingService::listRequests() {
    const project::ProjectPaths paths = co_await projectContext_->resolve();
    const QString file = _pairingStoreFile(paths);
    // A missing store is reported as a user error before any lock is taken.
    if (!QFileInfo::exists(file)) {
        throw UserError(kStoreMissing);
    }
    Json store;
    {
        // Held while reading, so a write of the runtime is never seen half done.
        const auto lock = co_await RuntimeFileLock::acquire(file, lockTimings_);
        store = _readPairingStore(file);
    }
    // Freshness is recomputed on every read, so a request leaves the list an hour after creation
    // without any write to the file.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    PairingRequests requests;
    for (const Json& entry : requestsOf(store)) {
        // One malformed entry fails the whole listing, unlike splitByCode, which keeps
        // non-objects.
        if (!entry.is_object()) {
            throw UserError(QStringLiteral("Telegram 配对请求不是对象。"));
        }
        PairingRequest request;
        request.code = textField(entry, "code");
        request.id = textField(entry, "id");
        request.createdAt = textField(entry, "createdAt");
        // Any non-null meta, object or not, is passed on as compact JSON text.
        if (entry.contains("meta") && !entry["meta"].is_null()) {
            request.meta = QString::fromStdString(json::dumpJson(entry["meta"]));
        }
        if (isFresh(request.createdAt, now)) {
            requests.append(std::move(request));
        }
    }
    co_return requests;
}

QCoro::Task<> LocalTelegramPairingService::approve(QString code) {
    co_await _decide(code, QStringLiteral("批准配对前，请先选择一个待审核请求。"), true);
}

QCoro::Task<> LocalTelegramPairingService::reject(QString code) {
    co_await _decide(code, QStringLiteral("拒绝配对前，请先选择一个待审核请求。"), false);
}

QCoro::Task<> LocalTelegramPairingService::_decide(QString code, QString blankCodeMessage, bool allow) {
    // Codes are compared trimmed on both sides, since textField also trims the stored code.
    const QString wanted = code.trimmed();
    if (wanted.isEmpty()) {
        throw UserError(blankCodeMessage);
    }
    const project::ProjectPaths paths = co_await projectContext_->resolve();
    const QString file = _pairingStoreFile(paths);
    if (!QFileInfo::exists(file)) {
        throw UserError(kStoreMissing);
    }
    // The queue lock lives until the coroutine ends, covering the allow-list update and the queue
    // write.
    const auto queueLock = co_await RuntimeFileLock::acquire(file, lockTimings_);
    Json store = _readPairingStore(file);
    CodeSplit split = splitByCode(requestsOf(store), wanted, QDateTime::currentDateTimeUtc());
    // An unknown code and a code whose requests are all expired both end here, with nothing
    // written.
    if (!split.matched) {
        throw UserError(kNoSuchRequest);
    }
    if (allow) {
        const Json& matched = *split.matched;
        // A missing or non-object meta means the default account. Example: meta {"accountId": "
        // Ops "} gives "Ops", which _allowFromFile maps to telegram-ops-allowFrom.json. A blank
        // accountId falls to "default" through safeAccountFileId.
        const Json meta = matched.contains("meta") && matched["meta"].is_object() ? matched["meta"] : Json::object();
        QString accountId = QStringLiteral("default");
        if (meta.contains("accountId") && !meta["accountId"].is_null()) {
            accountId = json::toQString(meta["accountId"]).trimmed();
        }
        const QString userId = textField(matched, "id");
        if (userId.isEmpty()) {
            throw UserError(kNoSuchRequest);
        }
        // The allow-list first: if the queue cannot be written afterwards, the user is
        // allowed and the request still listed, never the other way round.
        co_await _allowUser(paths, accountId, userId);
    }
    // For a rejection, this write is the only change. Every entry with the code, stale ones
    // included, is dropped.
    store["requests"] = std::move(split.kept);
    _writeJsonMap(file, store);
}

QCoro::Task<> LocalTelegramPairingService::_allowUser(project::ProjectPaths paths, QString accountId, QString userId) {
    const QString allowFile = _allowFromFile(paths, accountId);
    const auto allowLock = co_await RuntimeFileLock::acquire(allowFile, lockTimings_);
    // A missing allow-list starts as version 1 with an empty list.
    Json fallback = Json::object();
    fallback["version"] = 1;
    fallback["allowFrom"] = Json::array();
    Json allow = _readJsonMap(allowFile, fallback);
    Json allowFrom = Json::array();
    bool present = false;
    // The list is rewritten as trimmed text with blanks dropped, and the user is added only if
    // absent. Example: [" 42 ", ""] with user "7" becomes ["42", "7"]. A non-array allowFrom is
    // replaced by just the user.
    if (allow.contains("allowFrom") && allow["allowFrom"].is_array()) {
        for (const Json& item : allow["allowFrom"]) {
            const QString text = json::toQString(item).trimmed();
            if (!text.isEmpty()) {
                present = present || text == userId;
                allowFrom.push_back(text.toStdString());
            }
        }
    }
    if (!present) {
        allowFrom.push_back(userId.toStdString());
    }
    // Other keys of the file are kept; version is set only when it is missing or null.
    if (!allow.contains("version") || allow["version"].is_null()) {
        allow["version"] = 1;
    }
    allow["allowFrom"] = std::move(allowFrom);
    _writeJsonMap(allowFile, allow);
}

} // namespace zanthe::channels
