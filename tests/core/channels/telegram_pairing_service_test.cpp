/*
 * Tests LocalTelegramPairingService on a temporary installation: it reads the pairing queue JSON
 * under config/state/credentials, lists fresh well-formed requests, approves a code by adding the
 * requester's id to a per-account allow-list file and removing the code from the queue, rejects by
 * removing only, and guards each access with a lock file beside the queue. The fixture shortens
 * the lock's retry pause and give-up time so waits fit the tests' timeouts. The last test drives
 * the same service through the container's notifier.
 */
#include "core/channels/providers/telegram_pairing_providers.h"
#include "core/channels/services/local_telegram_pairing_service.h"
#include "core/errors/user_error.h"
#include "core/project/project_providers.h"
#include "support/await.h"
#include "support/temp_installation.h"

#include <QDateTime>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

namespace zanthe::channels {
namespace {

using json::Json;

// Path relative to the installation root; the lock file is this path plus .lock.
const QString kQueue = QStringLiteral("config/state/credentials/telegram-pairing.json");

// Current UTC time in ISO form with milliseconds, shifted by offsetSeconds; negative offsets make
// a request or lock look old.
std::string now(qint64 offsetSeconds = 0) {
    return QDateTime::currentDateTimeUtc().addSecs(offsetSeconds).toString(Qt::ISODateWithMs).toStdString();
}

class TelegramPairing : public ::testing::Test {
protected:
    TelegramPairing() {
        RuntimeFileLockTimings timings;
        // 20 ms between lock attempts and 3 s before giving up: the live-lock test waits 300 ms to
        // see no progress and 3000 ms to see it finish.
        timings.retryPause = std::chrono::milliseconds(20);
        timings.giveUpAfter = std::chrono::milliseconds(3000);
        service_ = std::make_unique<LocalTelegramPairingService>(
            project::ProjectContextService::withRoot(installation_.root()), timings);
    }

    void writeQueue(const Json& store) const { installation_.write(kQueue, QByteArray::fromStdString(store.dump(2))); }
    Json readFile(const QString& relative) const { return Json::parse(installation_.read(relative).toStdString()); }

    // A queue entry; meta is set only when given, so entries without it test the empty-meta case.
    static Json request(const char* code, const char* id, Json meta = nullptr, std::string createdAt = now()) {
        Json entry = {{"code", code}, {"id", id}, {"createdAt", createdAt}};
        if (!meta.is_null()) {
            entry["meta"] = meta;
        }
        return entry;
    }

    // Returns describeError's text for a failing task and an empty string for one that succeeds,
    // so tests compare user messages directly.
    template <typename T>
    QString failureOf(QCoro::Task<T> task) {
        try {
            testing::await(std::move(task));
        } catch (const std::exception& error) {
            return describeError(error);
        }
        return {};
    }

    testing::TempInstallation installation_;
    std::unique_ptr<LocalTelegramPairingService> service_;
};

TEST_F(TelegramPairing, ListsFreshRequestsInQueueOrder) {
    // Four entries: a padded code with meta, one 3700 s old, one with an unparseable time, and one
    // with an empty id.
    writeQueue({{"version", 1},
                {"requests",
                 {request(" ABC ", "111", {{"accountId", "bot2"}, {"username", "<b>ann</b>"}}), request("OLD", "2", nullptr, now(-3700)),
                  request("BAD", "3", nullptr, "yesterday"), request("DEF", "", nullptr)}}});
    const PairingRequests requests = testing::await(service_->listRequests());
    // Only the first and last survive: the code is trimmed, meta comes back as compact JSON, and
    // an empty id is allowed while old or unreadable times are dropped.
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0].code, "ABC");
    EXPECT_EQ(requests[0].meta, R"({"accountId":"bot2","username":"<b>ann</b>"})");
    EXPECT_EQ(requests[1].code, "DEF");
    EXPECT_TRUE(requests[1].id.isEmpty());
    EXPECT_TRUE(requests[1].meta.isEmpty());
    // Listing takes the lock and lets it go: no lock file remains.
    EXPECT_FALSE(installation_.exists(kQueue + ".lock"));
}

TEST_F(TelegramPairing, ReadFailuresCarryTheirMessages) {
    // No queue file, then a file whose root is an array: each has its own message.
    EXPECT_EQ(failureOf(service_->listRequests()), "未找到 Telegram 配对存储文件，先让用户私聊机器人后再查询。");
    installation_.write(kQueue, "[]");
    EXPECT_EQ(failureOf(service_->listRequests()), "Telegram 配对存储文件格式不正确。");
    // An empty object, a null requests member or an empty array each give an empty list, not an
    // error.
    for (const char* empty : {R"({})", R"({"requests": null})", R"({"requests": []})"}) {
        installation_.write(kQueue, empty);
        EXPECT_TRUE(testing::await(service_->listRequests()).isEmpty()) << empty;
    }
    // A code of the wrong type fails the whole read, and approve and reject then leave the file
    // byte for byte as it was.
    writeQueue({{"requests", {{{"code", 42}, {"id", "1"}, {"createdAt", now()}}}}});
    EXPECT_FALSE(failureOf(service_->listRequests()).isEmpty());
    const QByteArray before = installation_.read(kQueue);
    EXPECT_FALSE(failureOf(service_->approve("X")).isEmpty());
    EXPECT_FALSE(failureOf(service_->reject("X")).isEmpty());
    EXPECT_EQ(installation_.read(kQueue), before);
}

TEST_F(TelegramPairing, ApproveAllowsTheUserAndRemovesEveryCopyOfTheCode) {
    // The queue holds a non-object entry and the code twice; accountId Bot2 selects the lower-case
    // bot2 allow-list file.
    writeQueue({{"version", 1},
                {"requests", {request("ABC", "12345", {{"accountId", "Bot2"}}), "stray", request("XYZ", "9"),
                              request("ABC", "12345", {{"accountId", "Bot2"}})}}});
    // The existing allow-list holds a number, a padded string and an empty string, plus an extra
    // key.
    installation_.write("config/state/credentials/telegram-bot2-allowFrom.json",
                        R"({"version": 2, "allowFrom": [12345, " 7 ", ""], "extra": true})");
    testing::await(service_->approve("  ABC "));

    const Json allow = readFile("config/state/credentials/telegram-bot2-allowFrom.json");
    // Ids become trimmed strings, empty ones are dropped, 12345 is not added twice, and version
    // and extra are kept.
    EXPECT_EQ(allow.dump(), R"({"version":2,"allowFrom":["12345","7"],"extra":true})");
    const Json queue = readFile(kQueue);
    ASSERT_EQ(queue["requests"].size(), 2u);
    // Both ABC entries are gone while the stray string stays in its place.
    EXPECT_EQ(queue["requests"][0], "stray");
    EXPECT_EQ(queue["requests"][1]["code"], "XYZ");
    for (const QString& file : {kQueue, QStringLiteral("config/state/credentials/telegram-bot2-allowFrom.json")}) {
        // 0x0077 masks the group and other permission bits: neither file grants them any access.
        EXPECT_EQ(QFileInfo(installation_.path(file)).permissions() & 0x0077, 0) << file.toStdString();
    }

    // A request without accountId goes to the default allow-list, created with version 1.
    testing::await(service_->approve("XYZ"));
    EXPECT_EQ(readFile("config/state/credentials/telegram-default-allowFrom.json").dump(),
              R"({"version":1,"allowFrom":["9"]})");
}

TEST_F(TelegramPairing, AllowListNamesCannotLeaveTheCredentialsFolder) {
    // Separators, dots and characters not allowed in file names become underscores, a blank id
    // falls back to default, and the id is lower-cased.
    const struct {
        const char* accountId;
        const char* fileId;
    } cases[] = {{"../../../evil", "______evil"}, {"a/b\\c:d*e?f\"g<h>i|j", "a_b_c_d_e_f_g_h_i_j"}, {"  ", "default"},
                 {"Work", "work"}};
    for (const auto& item : cases) {
        EXPECT_EQ(LocalTelegramPairingService::safeAccountFileId(item.accountId), item.fileId) << item.accountId;
    }
    writeQueue({{"requests", {request("A", "1", {{"accountId", "../../../../escaped"}})}}});
    testing::await(service_->approve("A"));
    // The four ../ steps become eight underscores, so the file stays inside the credentials
    // folder.
    EXPECT_TRUE(installation_.exists("config/state/credentials/telegram-________escaped-allowFrom.json"));
}

TEST_F(TelegramPairing, RefusalsWriteNothing) {
    // A request with an empty id and one two hours old: neither can be approved.
    writeQueue({{"requests", {request("A", "", nullptr), request("OLD", "5", nullptr, now(-7200))}}});
    const QByteArray before = installation_.read(kQueue);
    EXPECT_EQ(failureOf(service_->approve("  ")), "批准配对前，请先选择一个待审核请求。");
    EXPECT_EQ(failureOf(service_->reject("")), "拒绝配对前，请先选择一个待审核请求。");
    EXPECT_EQ(failureOf(service_->approve("NOPE")), "没有找到对应的待审核配对请求。");
    EXPECT_EQ(failureOf(service_->reject("NOPE")), "没有找到对应的待审核配对请求。");
    // Approving the empty-id request fails as not found, though rejecting it further down
    // succeeds.
    EXPECT_EQ(failureOf(service_->approve("A")), "没有找到对应的待审核配对请求。");
    EXPECT_EQ(failureOf(service_->approve("OLD")), "没有找到对应的待审核配对请求。");
    // No refusal touched the queue or created the default allow-list.
    EXPECT_EQ(installation_.read(kQueue), before);
    EXPECT_FALSE(installation_.exists("config/state/credentials/telegram-default-allowFrom.json"));

    testing::await(service_->reject("A"));
    EXPECT_EQ(readFile(kQueue)["requests"].size(), 1u);
}

TEST_F(TelegramPairing, HonoursALiveLockAndBreaksAStaleOne) {
    writeQueue({{"requests", {request("A", "1")}}});
    const QString lockFile = installation_.path(kQueue + ".lock");

    // A lock of a process that is gone.
    QProcess finished;
    // A short process that is waited for until it ends, so its pid names a process that is gone.
    finished.start("true");
    ASSERT_TRUE(finished.waitForStarted());
    const qint64 gonePid = finished.processId();
    finished.waitForFinished();
    installation_.write(kQueue + ".lock",
                        QByteArray::fromStdString(Json({{"pid", gonePid}, {"createdAt", now()}}).dump()));
    EXPECT_EQ(testing::await(service_->listRequests()).size(), 1);
    // A lock of a living process, but older than 30 s.
    installation_.write(kQueue + ".lock",
                        QByteArray::fromStdString(Json({{"pid", QCoreApplication::applicationPid()}, {"createdAt", now(-40)}}).dump()));
    EXPECT_EQ(testing::await(service_->listRequests()).size(), 1);
    EXPECT_FALSE(QFileInfo::exists(lockFile));

    // A live lock: the rejection waits until its holder lets go.
    installation_.write(kQueue + ".lock",
                        QByteArray::fromStdString(Json({{"pid", QCoreApplication::applicationPid()}, {"createdAt", now()}}).dump()));
    bool done = false;
    // The coroutine takes its inputs as parameters so they live in its own frame rather than in
    // captures of a temporary lambda.
    auto task = [](LocalTelegramPairingService* service, bool* flag) -> QCoro::Task<> {
        co_await service->reject("A");
        *flag = true;
    }(service_.get(), &done);
    // While the lock is held the rejection does not happen.
    EXPECT_FALSE(QTest::qWaitFor([&] { return done; }, 300));
    EXPECT_EQ(readFile(kQueue)["requests"].size(), 1u);
    // With the lock file gone, the next retry, at most 20 ms later, takes the lock well within 3
    // s.
    QFile::remove(lockFile);
    EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 3000));
    EXPECT_TRUE(readFile(kQueue)["requests"].empty());
}

TEST_F(TelegramPairing, NotifierKeepsTheListUntilARefreshFailsAndRecovers) {
    state::Container container;
    container.overrideProvider(project::projectContextServiceProvider,
                               project::ProjectContextService::withRoot(installation_.root()));
    auto notifier = container.instance(telegramPairingRequestsProvider);
    // Before any refresh the notifier holds an empty list and no error.
    EXPECT_TRUE(notifier->requests().value()->isEmpty());
    testing::await(notifier->refresh());
    // A refresh without a queue file stores the error message the service gives.
    EXPECT_EQ(notifier->requests().error(), "未找到 Telegram 配对存储文件，先让用户私聊机器人后再查询。");
    writeQueue({{"requests", {request("A", "1"), request("B", "2")}}});
    testing::await(notifier->refresh());
    // A successful refresh clears the stored error.
    EXPECT_FALSE(notifier->requests().hasError());
    EXPECT_EQ(notifier->requests().value()->size(), 2);
    testing::await(notifier->approve("A"));
    // After approve the notifier already shows one request, without a separate refresh.
    EXPECT_EQ(notifier->requests().value()->size(), 1);
    // The approved code is no longer pending, so rejecting it fails as not found.
    EXPECT_EQ(failureOf(notifier->reject("A")), "没有找到对应的待审核配对请求。");
}

} // namespace
} // namespace zanthe::channels
