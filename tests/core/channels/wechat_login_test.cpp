/*
 * Drives the local plug-in service's QR login against FakeIlinkService and checks the events,
 * requests and files it leaves behind. The fixture builds a temporary installation with a node
 * binary, an entry script and a runtime config that carries a route tag, and points short timings
 * at the fake server. start() then creates the service, subscribes to its login events and awaits
 * launchLogin. Each QR code name maps to a scripted queue of answers, so a test lays out a whole
 * attempt in advance and waits for its ending with finalEvent(). The last test checks the pure
 * rules for account ids and base addresses.
 */
#include "core/channels/services/local_wechat_plugin_service.h"

#include "core/config/services/file_config_repository.h"
#include "core/errors/user_error.h"
#include "fixtures/fake_ilink_service.h"
#include "support/await.h"
#include "support/temp_installation.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

#include <gtest/gtest.h>

namespace zanthe::channels {
namespace {

using testing::FakeIlinkService;
using json::Json;

const QString kStatusPath = QStringLiteral("/ilink/bot/get_qrcode_status");
const QString kQrPath = QStringLiteral("/ilink/bot/get_bot_qrcode");

class WechatLogin : public ::testing::Test {
protected:
    WechatLogin() {
        installation_.write("node_mac/bin/node", "");
        installation_.write("openclaw/openclaw.mjs", "");
        // The note holds routeTag text with another value, while the SKRouteTag checks below
        // expect tag-7, the value under the channels entry.
        installation_.write("config/openclaw.json",
                            R"({"channels": {"openclaw-weixin": {"routeTag": "tag-7"}}, "note": "routeTag: 'wrong'"})");
        settings_.baseUrl = ilink_.baseUrl();
        // Short timings keep the tests fast; the 50 ms poll interval is what the spacing check in
        // the first test measures, and the 4 s deadline bounds every attempt.
        settings_.pollHeadLimit = std::chrono::milliseconds(300);
        settings_.loginDeadline = std::chrono::milliseconds(4000);
        settings_.qrRetryStep = std::chrono::milliseconds(10);
        settings_.transientPause = std::chrono::milliseconds(20);
        settings_.pollInterval = std::chrono::milliseconds(50);
    }

    void start() {
        auto context = project::ProjectContextService::withRoot(installation_.root());
        service_ = std::make_unique<LocalWechatPluginService>(
            context, std::make_shared<config::FileConfigRepository>(context), settings_);
        // The connection is queued, so an event is appended only when the event loop runs, which
        // is why finalEvent waits with qWaitFor. Because the service is the context object, the
        // connection goes away with it when a later start() replaces service_.
        QObject::connect(service_->watchLoginEvents(), &WechatLoginEvents::loginEvent, service_.get(),
                         [this](const WechatLoginEvent& event) { events_ << event; }, Qt::QueuedConnection);
        // Failures while fetching the QR code surface here as exceptions, which the retry test
        // relies on; everything after that reports only through events.
        testing::await(service_->launchLogin());
    }

    // Waits for the attempt's last event (connected or failed).
    WechatLoginEvent finalEvent() {
        // After 8 s without an ending the test is marked failed but the method still returns,
        // giving a default event when nothing arrived, so the callers' comparisons fail instead of
        // indexing an empty list.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return !events_.isEmpty()
                    && (events_.last().stage == WechatLoginStage::connected
                        || events_.last().stage == WechatLoginStage::failed);
            },
            8000));
        return events_.isEmpty() ? WechatLoginEvent{} : events_.last();
    }

    QList<WechatLoginStage> stages() const {
        QList<WechatLoginStage> result;
        for (const auto& event : events_) {
            result << event.stage;
        }
        return result;
    }

    Json readJson(const QString& relative) const { return Json::parse(installation_.read(relative).toStdString()); }

    testing::TempInstallation installation_;
    FakeIlinkService ilink_;
    WechatLoginSettings settings_;
    std::unique_ptr<LocalWechatPluginService> service_;
    QList<WechatLoginEvent> events_;
};

TEST_F(WechatLogin, ConfirmedLoginStoresThePrivateAccountFiles) {
    // Two scaned answers in a row yield only one scanned stage, as the stage list below shows; the
    // confirmed answer pads the token with spaces and gives a bot id that must be normalised to
    // my-bot-1.
    ilink_.script["qr1"] = {FakeIlinkService::status("wait"), FakeIlinkService::status("scaned"),
                            FakeIlinkService::status("scaned"),
                            FakeIlinkService::json(R"({"status":"confirmed","bot_token":" tok ","ilink_bot_id":"My Bot#1",)"
                                                   R"("ilink_user_id":"u1"})")};
    // The account old belongs to the same user u1, so this login has to remove it along with its
    // sync and allowFrom files.
    installation_.write("config/state/openclaw-weixin/accounts.json", R"(["old"])");
    installation_.write("config/state/openclaw-weixin/accounts/old.json", R"({"token":"x","userId":"u1"})");
    installation_.write("config/state/openclaw-weixin/accounts/old.sync.json", "{}");
    installation_.write("config/state/credentials/openclaw-weixin-old-allowFrom.json", "{}");
    installation_.write("config/weixin.json", R"({"enabled": true})");
    start();
    EXPECT_EQ(service_->readLatestLoginQrUrl(), "https://liteapp.weixin.qq.com/q/qr1");
    EXPECT_EQ(finalEvent(), WechatLoginEvent::connected());
    EXPECT_EQ(stages(), (QList<WechatLoginStage>{WechatLoginStage::started, WechatLoginStage::scanned,
                                                  WechatLoginStage::connected}));
    // Once the attempt is over, no QR address is reported any more.
    EXPECT_EQ(service_->readLatestLoginQrUrl(), std::nullopt);

    const QString accountFile = "config/state/openclaw-weixin/accounts/my-bot-1.json";
    const Json account = readJson(accountFile);
    EXPECT_EQ(account["token"], "tok");
    EXPECT_EQ(account["baseUrl"], ilink_.baseUrl().toString().toStdString());
    EXPECT_EQ(account["userId"], "u1");
    std::vector<std::string> keys;
    for (const auto& item : account.items()) {
        keys.push_back(item.key());
    }
    // Key order is checked as well: the account file is written as token, savedAt, baseUrl,
    // userId.
    EXPECT_EQ(keys, (std::vector<std::string>{"token", "savedAt", "baseUrl", "userId"}));
    // In Qt's permission flags 0x0077 covers the group and other bits, so zero means only the
    // owner has access to the file and to its directory.
    EXPECT_EQ(QFileInfo(installation_.path(accountFile)).permissions() & 0x0077, 0);
    EXPECT_EQ(QFileInfo(installation_.path("config/state/openclaw-weixin/accounts")).permissions() & 0x0077, 0);
    // The older account of the same user is gone with its files.
    EXPECT_EQ(readJson("config/state/openclaw-weixin/accounts.json"), Json::array({"my-bot-1"}));
    EXPECT_FALSE(installation_.exists("config/state/openclaw-weixin/accounts/old.json"));
    EXPECT_FALSE(installation_.exists("config/state/openclaw-weixin/accounts/old.sync.json"));
    EXPECT_FALSE(installation_.exists("config/state/credentials/openclaw-weixin-old-allowFrom.json"));

    const auto qr = ilink_.requestsTo(kQrPath);
    ASSERT_EQ(qr.size(), 1);
    // The QR request carries bot_type 3 and the route tag but no client version header, while the
    // status polls carry both headers.
    EXPECT_EQ(qr[0].query.queryItemValue("bot_type"), "3");
    EXPECT_EQ(qr[0].headers.value("SKRouteTag"), "tag-7");
    EXPECT_FALSE(qr[0].headers.contains("iLink-App-ClientVersion"));
    const auto polls = ilink_.requestsTo(kStatusPath);
    // Four polls, one for each scripted answer: wait, scaned, scaned, confirmed.
    ASSERT_EQ(polls.size(), 4);
    EXPECT_EQ(polls[0].headers.value("iLink-App-ClientVersion"), "1");
    EXPECT_EQ(polls[0].headers.value("SKRouteTag"), "tag-7");
    // Answers that come at once are not asked for faster than the poll interval.
    for (int i = 1; i < polls.size(); ++i) {
        // The bound is 45 ms, a little under the 50 ms interval, so timer rounding does not fail
        // the check.
        EXPECT_GE(polls[i - 1].time.msecsTo(polls[i].time), 45);
    }
}

TEST_F(WechatLogin, ALoginSwitchesTheChannelOn) {
    ilink_.script["qr1"] = {FakeIlinkService::json(R"({"status":"confirmed","bot_token":"t","ilink_bot_id":"b"})")};
    start();
    // This read comes before finalEvent, so the channel is already switched on by the time
    // launchLogin returns, even though no weixin.json existed before.
    EXPECT_EQ(readJson("config/weixin.json")["enabled"], true);
    EXPECT_EQ(finalEvent(), WechatLoginEvent::connected());
    // Without a user id there is nothing to clean up and no userId key.
    EXPECT_FALSE(readJson("config/state/openclaw-weixin/accounts/b.json").contains("userId"));
}

TEST_F(WechatLogin, ASuccessSaysWhereAnUnreadableConfigurationWasKept) {
    // The comment makes the runtime config unreadable as strict JSON, so the service keeps a copy
    // named openclaw.json.invalid-* and the success message names that copy's path.
    installation_.write("config/openclaw.json", "{ // JSON5\n}");
    ilink_.script["qr1"] = {FakeIlinkService::json(R"({"status":"confirmed","bot_token":"t","ilink_bot_id":"b"})")};
    start();
    const WechatLoginEvent event = finalEvent();
    ASSERT_EQ(event.stage, WechatLoginStage::connected);
    const QStringList copies = QDir(installation_.path("config")).entryList({"openclaw.json.invalid-*"}, QDir::Files);
    ASSERT_EQ(copies.size(), 1);
    EXPECT_EQ(event.message, "微信已连接成功。openclaw.json 的内容无法识别，原内容已另存为 " +
                                 installation_.path("config/" + copies.front()) + "。");
}

TEST_F(WechatLogin, EndingsOfAnAttempt) {
    // Each row scripts one attempt and the failure it must end in. The polls counts show that an
    // unknown status, a confirmed answer without a token, a non-object body and a redirect to a
    // host with a path all end the attempt at the first answer, while one scripted HTTP 500 leads
    // to four status requests.
    const struct {
        const char* name;
        std::deque<FakeIlinkService::Answer> answers;
        QString message;
        int polls;  // -1: not checked
    } cases[] = {
        {"unknown status", {FakeIlinkService::status("weird")}, "微信登录状态异常，请重试。", 1},
        {"confirmed without token", {FakeIlinkService::json(R"({"status":"confirmed","ilink_bot_id":"b"})")},
         "微信登录结果不完整，请重试。", 1},
        {"not json", {FakeIlinkService::http(200, "<html>")}, "", 1},
        {"json that is no object", {FakeIlinkService::json("[1]")}, "微信扫码失败：微信登录结果不完整，请重试。", 1},
        {"four server errors", {FakeIlinkService::http(500, "boom")}, "微信扫码失败：HTTP 500: boom", 4},
        {"long polls until the deadline", {FakeIlinkService::hanging()}, "微信扫码超时，请重试。", -1},
        {"redirect to a host with a path", {FakeIlinkService::json(R"({"status":"scaned_but_redirect","redirect_host":"evil.example/x"})")},
         "微信登录状态异常，请重试。", 1},
    };
    int issued = 0;  // the fake numbers its QR codes qr1, qr2, ... across attempts
    for (const auto& item : cases) {
        SCOPED_TRACE(item.name);
        events_.clear();
        ilink_.requests.clear();
        ilink_.script.clear();
        // QR names keep counting across the rows on the one fake server: the first row scripts
        // qr1, and if it fetched one code the next row scripts qr2.
        ilink_.script[QStringLiteral("qr%1").arg(issued + 1)] = item.answers;
        // The hanging row can only end on the deadline, so it gets 1 s instead of 4 s to keep the
        // test short.
        settings_.loginDeadline = std::chrono::milliseconds(item.polls < 0 ? 1000 : 4000);
        start();
        const WechatLoginEvent last = finalEvent();
        EXPECT_EQ(last.stage, WechatLoginStage::failed);
        // An empty expected message means the text varies, so only its common failure prefix is
        // checked.
        if (!item.message.isEmpty()) {
            EXPECT_EQ(last.message, item.message);
        } else {
            EXPECT_TRUE(last.message->startsWith("微信扫码失败："));
        }
        if (item.polls >= 0) {
            EXPECT_EQ(ilink_.requestsTo(kStatusPath).size(), item.polls);
        }
        issued += static_cast<int>(ilink_.requestsTo(kQrPath).size());
    }
}

TEST_F(WechatLogin, ExpiredCodesAreReplacedTwiceAndRedirectsArePolledThere) {
    FakeIlinkService redirected;
    // Maps the redirect host onto the second server and checks that the host passed in is the one
    // from the answer.
    settings_.redirectUrl = [&redirected](const QString& host) {
        EXPECT_EQ(host, "sh.weixin.example");
        return redirected.baseUrl();
    };
    // Trace: qr1 expires at once (qrUpdated), qr2 is scanned and then expires (qrUpdated), and qr3
    // redirects and is scanned and then expires on the other server. That third expiry fails the
    // attempt, giving three QR requests and two polls on the redirected server.
    ilink_.script["qr1"] = {FakeIlinkService::status("expired")};
    ilink_.script["qr2"] = {FakeIlinkService::status("scaned"), FakeIlinkService::status("expired")};
    ilink_.script["qr3"] = {
        FakeIlinkService::json(R"({"status":"scaned_but_redirect","redirect_host":"sh.weixin.example"})")};
    redirected.script["qr3"] = {FakeIlinkService::status("scaned"), FakeIlinkService::status("expired")};
    start();
    const WechatLoginEvent last = finalEvent();
    EXPECT_EQ(last.message, "微信二维码多次过期，请重新开始扫码。");
    EXPECT_EQ(stages(), (QList<WechatLoginStage>{WechatLoginStage::started, WechatLoginStage::qrUpdated,
                                                  WechatLoginStage::scanned, WechatLoginStage::qrUpdated,
                                                  WechatLoginStage::scanned, WechatLoginStage::failed}));
    EXPECT_EQ(ilink_.requestsTo(kQrPath).size(), 3);
    EXPECT_EQ(redirected.requestsTo(kStatusPath).size(), 2);
}

TEST_F(WechatLogin, QrCodeRequestRetriesTransientFailuresOnly) {
    // The 502 and the 503 are retried; the third answer, a 500, ends the request, and its status
    // and body form the thrown message. No event is sent because the attempt never started.
    ilink_.qrCodes = {FakeIlinkService::http(502, "busy"), FakeIlinkService::http(503, "busy"),
                      FakeIlinkService::http(500, "still busy")};
    auto failure = [this]() -> QString {
        try {
            start();
        } catch (const std::exception& error) {
            return describeError(error);
        }
        return {};
    };
    EXPECT_EQ(failure(), "HTTP 500: still busy");
    EXPECT_EQ(ilink_.requestsTo(kQrPath).size(), 3);
    EXPECT_TRUE(events_.isEmpty());

    ilink_.requests.clear();
    // A QR answer without the fields a login needs is not retried: it takes one request and fails
    // with the same message as a confirmed answer that has no token.
    ilink_.qrCodes = {FakeIlinkService::json(R"({"qrcode":"x"})")};
    EXPECT_EQ(failure(), "微信登录结果不完整，请重试。");
    EXPECT_EQ(ilink_.requestsTo(kQrPath).size(), 1);
}

TEST(WechatLoginRules, AccountIdsAndAddresses) {
    // My Bot#1 shows the lowering and the dashes that replace other characters; ids with nothing
    // usable, and __proto__, become default; a__b--c keeps its underscores and dashes as they are.
    const struct {
        const char* raw;
        const char* id;
    } ids[] = {{"My Bot#1", "my-bot-1"}, {"!!!", "default"}, {"__proto__", "default"}, {"  ", "default"},
               {"a__b--c", "a__b--c"}};
    for (const auto& item : ids) {
        EXPECT_EQ(LocalWechatPluginService::normalizeAccountId(item.raw), item.id) << item.raw;
    }
    // Long ids are cut to 64 characters.
    EXPECT_EQ(LocalWechatPluginService::normalizeAccountId(QString(70, QLatin1Char('a'))).size(), 64);

    // Plain http is accepted only for loopback hosts, IPv4 or IPv6; other hosts need https and
    // other schemes are refused. A bare host gets a trailing slash.
    EXPECT_TRUE(parseIlinkBaseUrl("https://ilink.example"));
    EXPECT_EQ(parseIlinkBaseUrl("https://ilink.example")->toString(), "https://ilink.example/");
    EXPECT_TRUE(parseIlinkBaseUrl("http://127.0.0.1:8080/"));
    EXPECT_TRUE(parseIlinkBaseUrl("http://[::1]:8080/"));
    EXPECT_FALSE(parseIlinkBaseUrl("http://ilink.example/"));
    EXPECT_FALSE(parseIlinkBaseUrl("http://10.0.0.1/"));
    EXPECT_FALSE(parseIlinkBaseUrl("ftp://127.0.0.1/"));
    // A redirect host must be a host name alone: a path, a port or a user part is refused.
    EXPECT_TRUE(isBareHostName("sh.weixin.qq.com"));
    EXPECT_FALSE(isBareHostName("evil.example/x"));
    EXPECT_FALSE(isBareHostName("host:443"));
    EXPECT_FALSE(isBareHostName("user@host"));
}

} // namespace
} // namespace zanthe::channels
