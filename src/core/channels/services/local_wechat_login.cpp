// The QR login half of LocalWechatPluginService: the two iLink requests, the wait
// loop and the stored account files.

#include "core/channels/services/local_wechat_plugin_service.h"

#include "core/config/services/config_repository.h"
#include "core/errors/user_error.h"
#include "core/runtime/services/plugin_host_links.h"
#include "core/state/cell.h"
#include "core/async/signal_wait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>
#include <QUrlQuery>

#include <qcoro/qcorotimer.h>

namespace zanthe::channels {

namespace {

using json::Json;
using Clock = std::chrono::steady_clock;

const QString kIncomplete = QStringLiteral("微信登录结果不完整，请重试。");
// isTransient also matches this text, so any error whose description contains it is retried even
// when it is not a TransientWechatError.
const QString kQrTimeout = QStringLiteral("微信二维码拉取超时，正在稍后重试。");

// A failure the wait loop and the QR retries try again: a time-out, a connection
// failure or an HTTP status outside 200 to 299.
class TransientWechatError : public UserError {
public:
    using UserError::UserError;
};

// A head time-out is returned rather than thrown, so each caller decides what it means. The QR
// fetch makes it a transient error; the status poll treats it as "wait".
struct HttpAnswer {
    bool headTimedOut = false;
    int status = 0;
    QByteArray body;
};

// One GET on a fresh client, closed once answered. `headLimit` bounds the wait for
// the response head; `bodyLimit`, when given, the reading of the body. Redirects are
// not followed.
QCoro::Task<HttpAnswer> httpGet(QUrl url, QList<std::pair<QByteArray, QByteArray>> headers,
                                std::chrono::milliseconds headLimit, std::optional<std::chrono::milliseconds> bodyLimit,
                                QString bodyTimeoutMessage) {
    // The check comes before any request is made, so a URL rejected by isAllowedIlinkUrl never
    // reaches the network.
    if (!isAllowedIlinkUrl(url)) {
        throw UserError(QStringLiteral("微信接入地址不可用：%1").arg(url.toDisplayString()));
    }
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    // With manual redirects, a 3xx answer comes back as is and then fails the 200 to 299 check
    // below as a transient error.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // Qt's own transfer time-out is turned off; the single-shot `limit` timer bounds both waits
    // instead.
    request.setTransferTimeout(0);
    for (const auto& [name, value] : headers) {
        request.setRawHeader(name, value);
    }
    // The reply is owned here and the manager is a local, so both are destroyed when the coroutine
    // ends, on every path.
    std::unique_ptr<QNetworkReply> reply(manager.get(request));
    // `wake` merges the head, finish and timer signals into one changed() signal that the two wait
    // loops await.
    state::Cell wake;
    bool headArrived = false;
    bool timedOut = false;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, &wake, [&] {
        headArrived = true;
        emit wake.changed();
    });
    QObject::connect(reply.get(), &QNetworkReply::finished, &wake, [&] { emit wake.changed(); });
    QObject::connect(&limit, &QTimer::timeout, &wake, [&] {
        timedOut = true;
        reply->abort();
        emit wake.changed();
    });
    limit.start(headLimit);
    // First wait: until the head arrives, the reply finishes, or headLimit expires.
    while (!reply->isFinished() && !headArrived && !timedOut) {
        co_await async::nextSignal(&wake, &state::Cell::changed);
    }
    HttpAnswer answer;
    // On a head time-out the reply has been aborted, and the caller gets headTimedOut with status
    // 0 and no body.
    if (timedOut) {
        answer.headTimedOut = true;
        co_return answer;
    }
    limit.stop();
    // Without bodyLimit the body wait has no bound, because the timer was stopped above.
    if (bodyLimit) {
        limit.start(*bodyLimit);
    }
    while (!reply->isFinished() && !timedOut) {
        co_await async::nextSignal(&wake, &state::Cell::changed);
    }
    if (timedOut) {
        throw TransientWechatError(bodyTimeoutMessage);
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Without a status attribute no HTTP answer was received, and that too is reported as
    // transient.
    if (!status.isValid()) {
        throw TransientWechatError(QStringLiteral("无法连接微信服务：%1").arg(reply->errorString()));
    }
    answer.status = status.toInt();
    answer.body = reply->readAll();
    // Example: a 404 throws "HTTP 404: " followed by the body as a transient error, while a 204 is
    // returned.
    if (answer.status < 200 || answer.status > 299) {
        throw TransientWechatError(
            QStringLiteral("HTTP %1: %2").arg(answer.status).arg(QString::fromUtf8(answer.body)));
    }
    co_return answer;
}

// The answer's body as a JSON object; other JSON is incomplete, other text the
// decoder's failure.
Json jsonObjectOf(const QByteArray& body) {
    const Json value = json::parseJson(body);
    if (!value.is_object()) {
        throw UserError(kIncomplete);
    }
    return value;
}

QString textOf(const Json& map, const char* key) {
    // A missing key gives empty text; a present value goes through toQString and is trimmed.
    return map.contains(key) ? json::toQString(map[key]).trimmed() : QString();
}

std::optional<QString> nullableText(const Json& map, const char* key) {
    const QString text = textOf(map, key);
    // Blank and missing both become nullopt, so callers test presence with one check.
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

// An error counts as transient if it is a TransientWechatError or its description contains the QR
// time-out text. The second case covers the plain UserError that _fetchQrCodeWithRetry rethrows
// after its pause.
bool isTransient(const std::exception& error) {
    if (dynamic_cast<const TransientWechatError*>(&error)) {
        return true;
    }
    return describeError(error).contains(kQrTimeout);
}

QString accountsFolder(const project::ProjectPaths& paths) {
    return QDir(paths.stateDir()).filePath(QStringLiteral("openclaw-weixin/accounts"));
}

QString accountIndexFile(const project::ProjectPaths& paths) {
    return QDir(paths.stateDir()).filePath(QStringLiteral("openclaw-weixin/accounts.json"));
}

// Owner-only mode is set every time, also on a folder that already existed.
void makePrivateFolder(const QString& folder) {
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder)) {
        throw FileSystemError(QStringLiteral("无法创建文件夹 %1").arg(folder));
    }
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

Json idList(const QStringList& ids) {
    Json list = Json::array();
    for (const QString& id : ids) {
        list.push_back(id.toStdString());
    }
    return list;
}

} // namespace

// Example: " My.Bot@1 " is trimmed and lowered to "my.bot@1", and each run of other characters
// becomes "-", giving "my-bot-1". Leading and trailing dashes are removed. An empty result,
// "__proto__", "prototype" or "constructor" falls back to "default". The result is cut to 64
// characters.
QString LocalWechatPluginService::normalizeAccountId(const QString& raw) {
    QString id = raw.trimmed();
    if (id.isEmpty()) {
        return QStringLiteral("default");
    }
    id = id.toLower();
    static const QRegularExpression others(QStringLiteral("[^a-z0-9_-]+"));
    id.replace(others, QStringLiteral("-"));
    static const QRegularExpression edges(QStringLiteral("^-+|-+$"));
    id.remove(edges);
    if (id.isEmpty() || id == QStringLiteral("__proto__") || id == QStringLiteral("prototype")
        || id == QStringLiteral("constructor")) {
        return QStringLiteral("default");
    }
    return id.left(64);
}

// Any failure, including an unreadable or unparsable config, means no route tag, and requests then
// go without the header.
std::optional<QString> LocalWechatPluginService::_readRouteTag(const project::ProjectPaths& paths) {
    try {
        const Json config = json::readJsonValue(paths.openClawJson5());
        if (!config.is_object() || !config.contains("channels") || !config["channels"].is_object()) {
            return std::nullopt;
        }
        const Json& channels = config["channels"];
        if (!channels.contains("openclaw-weixin") || !channels["openclaw-weixin"].is_object()) {
            return std::nullopt;
        }
        const Json& section = channels["openclaw-weixin"];
        // A numeric routeTag is accepted and turned into text by toQString.
        if (!section.contains("routeTag") || !(section["routeTag"].is_string() || section["routeTag"].is_number())) {
            return std::nullopt;
        }
        const QString tag = json::toQString(section["routeTag"]).trimmed();
        return tag.isEmpty() ? std::nullopt : std::optional<QString>(tag);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

LocalWechatPluginService::Headers LocalWechatPluginService::_buildWechatHeaders(const std::optional<QString>& routeTag) {
    Headers headers;
    if (routeTag) {
        headers.append({QByteArray("SKRouteTag"), routeTag->toUtf8()});
    }
    return headers;
}

LocalWechatPluginService::Headers
LocalWechatPluginService::_buildWechatStatusHeaders(const std::optional<QString>& routeTag) {
    Headers headers = _buildWechatHeaders(routeTag);
    // Only status polls carry this client-version header; the QR fetch does not.
    headers.append({QByteArray("iLink-App-ClientVersion"), QByteArray("1")});
    return headers;
}

QCoro::Task<LocalWechatPluginService::QrCode> LocalWechatPluginService::_fetchQrCode(Headers headers) {
    // QUrl::resolved keeps the base path only up to its last slash, so the relative path is
    // appended only when the base URL ends with a slash.
    QUrl url = loginSettings_.baseUrl.resolved(QUrl(QStringLiteral("ilink/bot/get_bot_qrcode")));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("bot_type"), QStringLiteral("3"));
    url.setQuery(query);
    const HttpAnswer answer = co_await httpGet(url, headers, loginSettings_.qrHeadLimit, loginSettings_.qrBodyLimit,
                                               kQrTimeout);
    // A head time-out on the QR fetch is retried; an answer missing a field is not.
    if (answer.headTimedOut) {
        throw TransientWechatError(kQrTimeout);
    }
    const Json map = jsonObjectOf(answer.body);
    QrCode code{textOf(map, "qrcode"), textOf(map, "qrcode_img_content")};
    // Both the poll key `qrcode` and the image content must be non-blank.
    if (code.qrcode.isEmpty() || code.qrUrl.isEmpty()) {
        throw UserError(kIncomplete);
    }
    co_return code;
}

QCoro::Task<LocalWechatPluginService::QrCode> LocalWechatPluginService::_fetchQrCodeWithRetry(Headers headers) {
    QPointer<LocalWechatPluginService> self(this);
    // Up to three attempts. With qrRetryStep s, a transient failure on attempt 1 pauses s, on
    // attempt 2 pauses 2s, and on attempt 3 is rethrown. A non-transient failure is rethrown at
    // once.
    for (int attempt = 1;; ++attempt) {
        std::optional<QString> transient;
        try {
            co_return co_await _fetchQrCode(headers);
        } catch (const std::exception& error) {
            if (attempt >= 3 || !isTransient(error)) {
                throw;
            }
            transient = describeError(error);
        }
        // The pause sits outside the catch block because co_await is not allowed inside a handler.
        co_await QCoro::sleepFor(loginSettings_.qrRetryStep * attempt);
        // If the service was destroyed during the pause, the last transient error text is thrown
        // as a plain UserError.
        if (!self) {
            throw UserError(*transient);
        }
    }
}

QCoro::Task<LocalWechatPluginService::QrStatus> LocalWechatPluginService::_pollQrStatus(QUrl base, QString qrcode,
                                                                                        Headers headers) {
    QUrl url = base.resolved(QUrl(QStringLiteral("ilink/bot/get_qrcode_status")));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("qrcode"), qrcode);
    url.setQuery(query);
    // No body limit: once the head has arrived, the poll waits for the body as long as it takes.
    const HttpAnswer answer = co_await httpGet(url, headers, loginSettings_.pollHeadLimit, std::nullopt, QString());
    QrStatus status;
    // A poll whose head did not arrive in time counts as "wait", so the loop simply polls again.
    if (answer.headTimedOut) {
        status.status = QStringLiteral("wait");
        co_return status;
    }
    const Json map = jsonObjectOf(answer.body);
    status.status = textOf(map, "status");
    // A missing status is treated as "wait" as well.
    if (status.status.isEmpty()) {
        status.status = QStringLiteral("wait");
    }
    status.botToken = nullableText(map, "bot_token");
    status.ilinkBotId = nullableText(map, "ilink_bot_id");
    status.baseUrl = nullableText(map, "baseurl");
    status.ilinkUserId = nullableText(map, "ilink_user_id");
    status.redirectHost = nullableText(map, "redirect_host");
    co_return status;
}

bool LocalWechatPluginService::_isLoginFresh(const ActiveLogin& attempt) const {
    // Wall-clock time is checked against qrFreshFor. startedAt is reset on every QR refresh, so a
    // refreshed code counts as fresh again.
    return attempt.startedAt.msecsTo(QDateTime::currentDateTime()) < loginSettings_.qrFreshFor.count();
}

std::optional<QString> LocalWechatPluginService::readLatestLoginQrUrl() {
    // There is a QR to restore only while a login is recorded and started within qrFreshFor.
    if (activeLogin_ && _isLoginFresh(*activeLogin_)) {
        return activeLogin_->qrUrl;
    }
    return std::nullopt;
}

void LocalWechatPluginService::_clearActiveLogin(const std::shared_ptr<ActiveLogin>& attempt) {
    // The comparison is by pointer, so an older attempt that finishes never clears a newer login
    // that replaced it.
    if (activeLogin_ == attempt) {
        activeLogin_.reset();
    }
}

QCoro::Task<WechatLoginStartResult> LocalWechatPluginService::launchLogin() {
    QPointer<LocalWechatPluginService> self(this);
    const project::ProjectPaths paths = co_await projectContext_->resolve();
    _assertNodeReady(paths);
    co_await runtime::ensurePortablePluginHostLinks(paths);
    // The base URL is checked before the Weixin config is saved, so a missing URL leaves that
    // config untouched.
    if (!loginSettings_.baseUrl.isValid() || loginSettings_.baseUrl.isEmpty()) {
        throw UserError(QStringLiteral("微信接入地址未设置或不可用，请检查 ZANTHE_ILINK_BASE_URL。"));
    }
    config::KeptCopies kept;
    // The plug-in is enabled only when it is not already. The kept copies from that save travel
    // with the attempt and appear in the connected message.
    if (!_isEnabled(paths)) {
        kept = co_await configRepository_->saveWeixinConfig(config::WeixinConfig(true));
    }
    const QrCode code = co_await _fetchQrCodeWithRetry(_buildWechatHeaders(_readRouteTag(paths)));
    // If the service went away during the fetch, no attempt is recorded and no event is sent.
    if (!self) {
        co_return WechatLoginStartResult{};
    }
    auto attempt = std::make_shared<ActiveLogin>();
    attempt->qrcode = code.qrcode;
    attempt->qrUrl = code.qrUrl;
    attempt->startedAt = QDateTime::currentDateTime();
    attempt->keptCopies = kept;
    // Replacing activeLogin_ ends any earlier wait loop, because each pass checks activeLogin_ ==
    // attempt.
    activeLogin_ = attempt;
    _emitLoginEvent(WechatLoginEvent::started(code.qrUrl));
    // Not awaited: the loop reports through the login events.
    _waitForLogin(paths, attempt);
    co_return WechatLoginStartResult{};
}

QCoro::Task<> LocalWechatPluginService::_waitForLogin(project::ProjectPaths paths, std::shared_ptr<ActiveLogin> attempt) {
    QPointer<LocalWechatPluginService> self(this);
    // The deadline uses the steady clock, which wall-clock changes do not move; QR freshness uses
    // wall time instead.
    const auto deadline = Clock::now() + loginSettings_.loginDeadline;
    bool scannedNotified = false;
    int transientFailures = 0;
    std::optional<Clock::time_point> lastPoll;
    // The loop ends when the service is gone, the deadline passes, or another login has replaced
    // this attempt. Only the deadline case reaches the time-out event at the end.
    while (self && Clock::now() < deadline && activeLogin_ == attempt) {
        // A service that answers at once is not asked more than once a second.
        if (lastPoll) {
            // Example: with a pollInterval of 1000 ms and a poll that answered after 200 ms, the
            // next poll waits the remaining 800 ms. A poll slower than the interval is followed at
            // once.
            const auto due = *lastPoll + loginSettings_.pollInterval;
            if (Clock::now() < due) {
                co_await QCoro::sleepFor(std::chrono::duration_cast<std::chrono::milliseconds>(due - Clock::now()));
                if (!self || activeLogin_ != attempt) {
                    break;
                }
            }
        }
        lastPoll = Clock::now();
        std::optional<QString> failure;
        bool failureTransient = false;
        try {
            // The route tag is read again on every poll, so a config change applies to the next
            // request.
            const std::optional<QString> routeTag = _readRouteTag(paths);
            // After a redirect the poll goes to the redirect host; otherwise it goes to the
            // configured base.
            const QUrl base = attempt->pollBase.value_or(loginSettings_.baseUrl);
            const QrStatus status = co_await _pollQrStatus(base, attempt->qrcode, _buildWechatStatusHeaders(routeTag));
            if (!self) {
                co_return;
            }
            if (status.status == QStringLiteral("wait")) {
                transientFailures = 0;
                continue;
            }
            // "scaned_but_redirect" moves later polls to a URL built from redirect_host, which
            // must be a bare host name. Anything else ends the login as failed.
            if (status.status == QStringLiteral("scaned") || status.status == QStringLiteral("scaned_but_redirect")) {
                if (status.status == QStringLiteral("scaned_but_redirect")) {
                    if (!status.redirectHost || !isBareHostName(*status.redirectHost)) {
                        _clearActiveLogin(attempt);
                        _emitLoginEvent(WechatLoginEvent::failed(QStringLiteral("微信登录状态异常，请重试。")));
                        co_return;
                    }
                    attempt->pollBase = loginSettings_.redirectUrl(*status.redirectHost);
                }
                // The scanned event is sent once per QR code; a new code after an expiry resets
                // the flag.
                if (!scannedNotified) {
                    _emitLoginEvent(WechatLoginEvent::scanned());
                }
                scannedNotified = true;
                transientFailures = 0;
                continue;
            }
            if (status.status == QStringLiteral("expired")) {
                // Example: the first three expiries each fetch a new code, taking refreshCount
                // from 0, 1 and 2 to 1, 2 and 3. The fourth expiry ends the login.
                if (attempt->refreshCount >= 3) {
                    _clearActiveLogin(attempt);
                    _emitLoginEvent(WechatLoginEvent::failed(QStringLiteral("微信二维码多次过期，请重新开始扫码。")));
                    co_return;
                }
                const QrCode code = co_await _fetchQrCodeWithRetry(_buildWechatHeaders(routeTag));
                if (!self) {
                    co_return;
                }
                attempt->qrcode = code.qrcode;
                attempt->qrUrl = code.qrUrl;
                // A new code starts again on the configured base, dropping any redirect of the old
                // one.
                attempt->pollBase.reset();
                attempt->startedAt = QDateTime::currentDateTime();
                attempt->refreshCount += 1;
                _emitLoginEvent(WechatLoginEvent::qrUpdated(code.qrUrl));
                scannedNotified = false;
                transientFailures = 0;
                continue;
            }
            if (status.status == QStringLiteral("confirmed")) {
                // A confirmation needs both the bot id and the token. The base URL falls back to
                // the configured one, and the user id to empty.
                if (status.ilinkBotId && status.botToken) {
                    const config::KeptCopies kept = co_await _persistConnectedAccount(
                        paths, *status.ilinkBotId, status.baseUrl.value_or(loginSettings_.baseUrl.toString()),
                        *status.botToken, status.ilinkUserId.value_or(QString()));
                    if (!self) {
                        co_return;
                    }
                    _clearActiveLogin(attempt);
                    WechatLoginEvent connected = WechatLoginEvent::connected();
                    // The connected text lists the kept copies of both the enabling save and the
                    // account file sync.
                    connected.message = config::withKeptCopies(*connected.message, attempt->keptCopies + kept);
                    _emitLoginEvent(connected);
                } else {
                    _clearActiveLogin(attempt);
                    _emitLoginEvent(WechatLoginEvent::failed(kIncomplete));
                }
                co_return;
            }
            // Any other status text ends the login as a failure.
            _clearActiveLogin(attempt);
            _emitLoginEvent(WechatLoginEvent::failed(QStringLiteral("微信登录状态异常，请重试。")));
            co_return;
        } catch (const std::exception& error) {
            failure = describeError(error);
            failureTransient = isTransient(error);
        }
        if (!self) {
            co_return;
        }
        // Example: three transient failures in a row each pause transientPause and poll again; the
        // fourth, or any non-transient failure, ends the login. A "wait", a scan or a refresh
        // resets the count.
        if (failureTransient && ++transientFailures < 4) {
            co_await QCoro::sleepFor(loginSettings_.transientPause);
            continue;
        }
        _clearActiveLogin(attempt);
        _emitLoginEvent(WechatLoginEvent::failed(QStringLiteral("微信扫码失败：") + *failure));
        co_return;
    }
    if (self && activeLogin_ == attempt) {
        _clearActiveLogin(attempt);
        _emitLoginEvent(WechatLoginEvent::failed(QStringLiteral("微信扫码超时，请重试。")));
    }
}

// A read or parse failure, or an index that is not an array, yields an empty list instead of an
// error. Blank items are skipped.
QStringList LocalWechatPluginService::_readIndexedAccountIds(const QString& indexFile) {
    QStringList ids;
    try {
        const Json index = json::readJsonValue(indexFile);
        if (!index.is_array()) {
            return {};
        }
        for (const Json& item : index) {
            const QString id = json::toQString(item).trimmed();
            if (!id.isEmpty()) {
                ids << id;
            }
        }
    } catch (const std::exception&) {
        return {};
    }
    return ids;
}

// Removes the files and index entries of other accounts bound to the same user id, so after a new
// login the user is left with the new account.
void LocalWechatPluginService::_clearStaleAccountsForUserId(const project::ProjectPaths& paths,
                                                            const QString& accountId, const QString& userId) {
    const QString indexFile = accountIndexFile(paths);
    const QStringList ids = _readIndexedAccountIds(indexFile);
    const QDir accounts(accountsFolder(paths));
    QStringList stale;
    for (const QString& id : ids) {
        if (id == accountId) {
            continue;
        }
        try {
            const Json account = json::readJsonValue(accounts.filePath(id + QStringLiteral(".json")));
            // An account file that is not an object or has no userId is never counted as stale.
            if (account.is_object() && account.contains("userId") && json::toQString(account["userId"]).trimmed() == userId) {
                stale << id;
            }
        } catch (const std::exception&) {
            // An unreadable file keeps its account.
        }
    }
    if (stale.isEmpty()) {
        return;
    }
    const QDir credentials(QDir(paths.stateDir()).filePath(QStringLiteral("credentials")));
    for (const QString& id : stale) {
        // Ids come from the index, which others write too: never leave the folder.
        if (id.contains(QLatin1Char('/')) || id.contains(QLatin1Char('\\')) || id.contains(QStringLiteral(".."))) {
            continue;
        }
        // Any of the four files may be absent; QFile::remove then just returns false for it.
        QFile::remove(accounts.filePath(id + QStringLiteral(".json")));
        QFile::remove(accounts.filePath(id + QStringLiteral(".sync.json")));
        QFile::remove(accounts.filePath(id + QStringLiteral(".context-tokens.json")));
        QFile::remove(credentials.filePath(QStringLiteral("openclaw-weixin-%1-allowFrom.json").arg(id)));
    }
    QStringList kept;
    for (const QString& id : ids) {
        if (!stale.contains(id)) {
            kept << id;
        }
    }
    json::writeJsonDocument(indexFile, idList(kept), json::Access::ownerOnly);
}

QCoro::Task<config::KeptCopies> LocalWechatPluginService::_persistConnectedAccount(project::ProjectPaths paths, QString rawAccountId,
                                                                 QString baseUrl, QString token, QString userId) {
    // Normalising before any path is built limits the file name to lower-case letters, digits, "_"
    // and "-".
    const QString accountId = normalizeAccountId(rawAccountId);
    const QString folder = accountsFolder(paths);
    // The parent folder is created and narrowed first, since the accounts folder lives inside it.
    makePrivateFolder(QFileInfo(folder).absolutePath());
    makePrivateFolder(folder);
    Json account = Json::object();
    account["token"] = token.trimmed().toStdString();
    // Local time is written with milliseconds followed by three literal zeros, giving six
    // fractional digits.
    account["savedAt"] = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz000")).toStdString();
    account["baseUrl"] = baseUrl.trimmed().toStdString();
    if (!userId.trimmed().isEmpty()) {
        account["userId"] = userId.trimmed().toStdString();
    }
    // Mode 600 from the first byte: the temporary file is restricted before writing.
    json::writeJsonDocument(QDir(folder).filePath(accountId + QStringLiteral(".json")), account,
                            json::Access::ownerOnly);

    const QString indexFile = accountIndexFile(paths);
    // The index is written only when the id is new to it.
    QStringList ids = _readIndexedAccountIds(indexFile);
    if (!ids.contains(accountId)) {
        ids << accountId;
        json::writeJsonDocument(indexFile, idList(ids), json::Access::ownerOnly);
    }
    // The cleanup runs after the new account is written and indexed, and it skips the new id
    // itself.
    if (!userId.trimmed().isEmpty()) {
        _clearStaleAccountsForUserId(paths, accountId, userId.trimmed());
    }
    // The kept copies from the runtime file sync are returned so they can be added to the
    // connected message.
    co_return co_await configRepository_->syncRuntimeFiles();
}

} // namespace zanthe::channels
