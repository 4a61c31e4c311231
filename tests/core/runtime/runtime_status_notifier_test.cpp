/*
 * Drives RuntimeStatusNotifier, read from a state container, against a FakeController installed by
 * overriding runtimeControllerProvider. Each notifier action calls the controller's matching
 * method, which logs the pending action the container held during the call. The notifier then
 * refreshes status. After a start or restart it opens the web UI, but only when the refreshed
 * status says it is ready. The pending action is cleared whether the call worked or threw.
 */
#include "core/runtime/providers/runtime_providers.h"

#include "core/errors/user_error.h"
#include "support/await.h"

#include <QTest>

#include <gtest/gtest.h>

namespace zanthe::runtime {
namespace {

// Records what the notifier asks and what the pending action was meanwhile.
class FakeController : public RuntimeController {
public:
    // Keeps a reference to the container so that each action can read the pending action while it
    // runs.
    explicit FakeController(state::Container& container) : container_(container) {}

    // Status follows the ready flag alone: running and webUiReady both equal it, and the message
    // is "up" or "down", which the tests read to tell whether a refresh happened.
    QCoro::Task<RuntimeStatus> readStatus() override {
        RuntimeStatus status;
        status.webUiReady = ready;
        status.running = ready;
        status.message = ready ? "up" : "down";
        co_return status;
    }
    QCoro::Task<config::KeptCopies> initializeRuntime() override { co_return {}; }
    QCoro::Task<config::KeptCopies> start() override {
        co_await act("start");
        co_return {};
    }
    QCoro::Task<> stop() override { co_await act("stop"); }
    QCoro::Task<config::KeptCopies> restart() override {
        co_await act("restart");
        co_return {};
    }
    QCoro::Task<> openWebUi() override {
        ++opened;
        co_return;
    }

    QCoro::Task<> act(QString name) {
        // Read during the call, so the log shows what the notifier set before calling in.
        const std::optional<RuntimeAction> pending = container_.state(runtimePendingActionProvider).value();
        static const QStringList names{"start", "stop", "restart"};
        // Maps the pending action through its enum value in the order start, stop, restart. For
        // example, a start call during a pending start logs "start:start", and no pending action
        // logs "start:none".
        calls << name + ":" + (pending ? names.at(int(*pending)) : QStringLiteral("none"));
        // A non-empty failure throws before ready changes, so a failed action leaves the earlier
        // status in place.
        if (!failure.isEmpty()) {
            throw UserError(failure);
        }
        // ready takes readyAfter only after a successful action, and the next readStatus reports
        // it.
        ready = readyAfter;
        co_return;
    }

    state::Container& container_;
    bool ready = false;
    bool readyAfter = true;
    QString failure;
    int opened = 0;
    QStringList calls;
};

class Notifier : public ::testing::Test {
protected:
    // The controller is overridden before anything reads the notifier, so the notifier gets this
    // controller on its first use.
    Notifier() : controller_(std::make_shared<FakeController>(container_)) {
        container_.overrideProvider<RuntimeController>(runtimeControllerProvider, controller_);
    }

    RuntimeStatusNotifier& notifier() { return container_.read(runtimeStatusProvider); }

    state::Container container_;
    std::shared_ptr<FakeController> controller_;
};

TEST_F(Notifier, FirstReadObservesAndAStartOpensTheBrowserOnce) {
    // The notifier loads status on its own when first read; waiting for a value makes sure that
    // load finished before any action.
    QTRY_VERIFY(notifier().status().hasValue());
    EXPECT_EQ(notifier().current().message, "down");
    testing::await(notifier().start());
    EXPECT_EQ(controller_->calls, QStringList({"start:start"}));
    EXPECT_EQ(controller_->opened, 1);
    EXPECT_EQ(notifier().current().message, "up");
    EXPECT_FALSE(notifier().status().isLoading());
    EXPECT_EQ(container_.state(runtimePendingActionProvider).value(), std::nullopt);
}

TEST_F(Notifier, OpensTheBrowserOnlyWhenTheWebUiAnswersAndNeverOnStop) {
    controller_->readyAfter = false;
    testing::await(notifier().start());
    testing::await(notifier().stop());
    EXPECT_EQ(controller_->opened, 0);
    controller_->readyAfter = true;
    // Even with the web UI answering, a stop never opens the browser.
    testing::await(notifier().stop());
    EXPECT_EQ(controller_->opened, 0);
}

TEST_F(Notifier, RestartIsPendingAsRestart) {
    testing::await(notifier().restart());
    EXPECT_EQ(controller_->calls, QStringList({"restart:restart"}));
    EXPECT_EQ(controller_->opened, 1);
}

TEST_F(Notifier, AFailedActionLeavesTheErrorAndClearsThePendingAction) {
    QTRY_VERIFY(notifier().status().hasValue());
    controller_->failure = "未设置模型，请先设置一个模型。";
    try {
        testing::await(notifier().start());
        FAIL() << "expected a failure";
    } catch (const UserError& error) {
        EXPECT_EQ(error.message(), controller_->failure);
    }
    EXPECT_EQ(notifier().status().error(), controller_->failure);
    EXPECT_EQ(notifier().current().message, "down");  // the last data stays
    EXPECT_EQ(container_.state(runtimePendingActionProvider).value(), std::nullopt);

    controller_->failure.clear();
    // With the failure cleared, a plain refresh replaces the kept error.
    testing::await(notifier().refresh());
    EXPECT_FALSE(notifier().status().hasError());
}

TEST_F(Notifier, OpenWebUiOpensThenRefreshes) {
    controller_->ready = true;
    testing::await(notifier().openWebUi());
    // ready is already true, so after opening, the refresh reports "up".
    EXPECT_EQ(controller_->opened, 1);
    EXPECT_EQ(notifier().current().message, "up");
}

} // namespace
} // namespace zanthe::runtime
