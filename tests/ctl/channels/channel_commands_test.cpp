/*
 * Runs the built zanthectl binary against a temporary installation and checks the channel
 * commands: Telegram pairing requests, Telegram settings, and the WeChat login flow. zanthectl()
 * starts the process, feeds it standard input and waits while the Qt event loop turns. Keeping the
 * loop turning lets the fake iLink server in this test process answer the child's requests. Each
 * test checks exit codes, output lines and the files the commands leave behind. Exit code 2 marks
 * a usage error and 1 a failed command.
 */
#include "core/json/json_document.h"
#include "fixtures/fake_ilink_service.h"
#include "support/temp_installation.h"

#include <QDateTime>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

#include <gtest/gtest.h>

using zanthe::json::Json;
using zanthe::testing::FakeIlinkService;
using zanthe::testing::TempInstallation;

namespace {

// Result of one run. exitCode stays -1, with empty output, when the process timed out or did not
// exit normally.
struct CtlRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs zanthectl while the event loop keeps turning (the fake iLink service lives in
// this process).
CtlRun zanthectl(const TempInstallation& inst, const QStringList& words, const QByteArray& input = {},
                 const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(ZANTHE_BINARY_DIR "/zanthectl"), QStringList{"--root", inst.root()} + words);
    // Closing the write channel gives the child end of input, so a command reading a token from
    // standard input does not wait for more.
    process.write(input);
    process.closeWriteChannel();
    // Polls for up to 30 s. If the child is still running then, it is killed and an empty CtlRun
    // is returned.
    if (!QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 30000)) {
        process.kill();
        return {};
    }
    // A crash reports -1 instead of an exit code.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

// Current UTC time in ISO form with milliseconds, used as the createdAt of pairing requests.
std::string now() { return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toStdString(); }

TEST(ZanthectlChannels, PairingListApproveReject) {
    TempInstallation inst;
    // Without the pairing file, list prints a hint on standard error.
    EXPECT_EQ(zanthectl(inst, {"pairing", "list"}).err.trimmed(),
              "未找到 Telegram 配对存储文件，先让用户私聊机器人后再查询。");
    // Two pending requests: AB with metadata and CD without.
    const Json queue = {{"requests",
                         {{{"code", "AB"}, {"id", "7"}, {"createdAt", now()}, {"meta", {{"accountId", "main"}}}},
                          {{"code", "CD"}, {"id", "8"}, {"createdAt", now()}}}}};
    inst.write("config/state/credentials/telegram-pairing.json", QByteArray::fromStdString(queue.dump()));
    CtlRun run = zanthectl(inst, {"pairing", "list"});
    EXPECT_EQ(run.exitCode, 0);
    ASSERT_TRUE(run.out.endsWith('\n'));
    const QStringList lines = run.out.chopped(1).split('\n');
    ASSERT_EQ(lines.size(), 2);
    // Each line holds code, id, createdAt and compact metadata JSON, separated by tabs. CD has no
    // meta, so its line ends with an empty last field.
    EXPECT_EQ(lines[0], QStringLiteral("AB\t7\t%1\t{\"accountId\":\"main\"}").arg(QString::fromStdString(queue["requests"][0]["createdAt"])));
    EXPECT_TRUE(lines[1].endsWith('\t'));

    run = zanthectl(inst, {"pairing", "approve", "AB"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out.trimmed(), "已批准当前配对。");
    // Approving AB writes an allow-list file named after its accountId, main.
    EXPECT_TRUE(inst.exists("config/state/credentials/telegram-main-allowFrom.json"));
    run = zanthectl(inst, {"pairing", "reject", "CD"});
    EXPECT_EQ(run.out.trimmed(), "已拒绝当前配对。");
    EXPECT_TRUE(zanthectl(inst, {"pairing", "list"}).out.isEmpty());
    // Rejecting CD again finds nothing pending and fails with exit code 1. Approve without a code
    // is a usage error.
    run = zanthectl(inst, {"pairing", "reject", "CD"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err.trimmed(), "没有找到对应的待审核配对请求。");
    EXPECT_EQ(zanthectl(inst, {"pairing", "approve"}).exitCode, 2);
}

TEST(ZanthectlChannels, TelegramSaveClearAndSwitch) {
    TempInstallation inst;
    // "-" makes the token come from standard input, and its trailing newline is dropped. The admin
    // id " 42 " is trimmed to "42".
    CtlRun run = zanthectl(inst, {"telegram", "save", "--token", "-", "--admin", " 42 "}, "123:secret\n");
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out.trimmed(), "Telegram 配置已保存。");
    // The saved token must not be echoed on standard output.
    EXPECT_FALSE(run.out.contains("secret"));
    Json saved = Json::parse(inst.read("config/telegram.json").toStdString());
    EXPECT_EQ(saved["bot_token"], "123:secret");
    EXPECT_EQ(saved["admin_id"], "42");

    EXPECT_EQ(zanthectl(inst, {"telegram", "enable"}).exitCode, 0);
    EXPECT_EQ(Json::parse(inst.read("config/telegram.json").toStdString())["enabled"], true);
    EXPECT_EQ(zanthectl(inst, {"telegram", "disable"}).exitCode, 0);
    run = zanthectl(inst, {"telegram", "clear"});
    EXPECT_EQ(run.out.trimmed(), "Telegram 配置已清空。");
    // After clear, enabling fails because the token and admin id are gone. Save with a token but
    // no --admin is a usage error.
    run = zanthectl(inst, {"telegram", "enable"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err.trimmed(), "启用 Telegram 时，请先填写 Bot Token 和管理员 ID。");
    EXPECT_EQ(zanthectl(inst, {"telegram", "save", "--token", "x"}).exitCode, 2);
}

TEST(ZanthectlChannels, WechatLoginDrawsTheCodeAndFollowsTheEvents) {
    TempInstallation inst;
    inst.write("node_mac/bin/node", "");
    inst.write("openclaw/openclaw.mjs", "");
    FakeIlinkService ilink;
    // For code qr1, the fake service answers the status polls with scaned and then with confirmed
    // plus a bot token and bot id.
    ilink.script["qr1"] = {FakeIlinkService::status("scaned"),
                           FakeIlinkService::json(R"({"status":"confirmed","bot_token":"t","ilink_bot_id":"b"})")};
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The variable points the child process at the fake server.
    environment.insert("ZANTHE_ILINK_BASE_URL", ilink.baseUrl().toString());
    CtlRun run = zanthectl(inst, {"wechat", "login"}, {}, environment);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QStringList lines = run.out.trimmed().split('\n');
    // The first line is the QR link, followed by the code drawn with full-block characters
    // (U+2588).
    EXPECT_EQ(lines.first(), "https://liteapp.weixin.qq.com/q/qr1");
    EXPECT_TRUE(lines.at(1).contains(QChar(0x2588)));
    EXPECT_TRUE(run.out.contains("已扫码，正在等待微信确认。"));
    EXPECT_EQ(lines.last(), "微信已连接成功。");

    // An unknown status ends the login with exit code 1.
    ilink.script["qr2"] = {FakeIlinkService::status("odd")};
    run = zanthectl(inst, {"wechat", "login"}, {}, environment);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err.trimmed(), "微信登录状态异常，请重试。");

    // A plain http address on a non-loopback host is refused, and the error names the variable.
    environment.insert("ZANTHE_ILINK_BASE_URL", "http://ilink.example/");
    run = zanthectl(inst, {"wechat", "login"}, {}, environment);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains("ZANTHE_ILINK_BASE_URL"));
}

} // namespace
