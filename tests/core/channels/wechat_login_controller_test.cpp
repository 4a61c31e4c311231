/*
 * Checks that the login controller provider in the state container is rebuilt when the plug-in
 * service provider is overridden. ScriptedWechatService counts its launchLogin calls and hands out
 * its own WechatLoginEvents object, so the test can publish events straight to whichever
 * controller subscribed through it. The test overrides the service twice and reads the controller
 * after each override. It then checks that the second controller follows the second service's
 * events and launches only through it.
 */
#include "core/channels/providers/wechat_login_controller.h"

#include "core/channels/providers/wechat_plugin_providers.h"
#include "core/channels/services/wechat_login_events.h"
#include "core/state/container.h"
#include "support/await.h"

#include <QTest>

#include <gtest/gtest.h>

namespace zanthe::channels {
namespace {

// A service whose login events the test publishes.
class ScriptedWechatService : public WechatPluginService {
public:
    WechatLoginEvents events;
    int launches = 0;

    QCoro::Task<WechatPluginStatus> detectStatus() override { co_return WechatPluginStatus{}; }
    QCoro::Task<config::KeptCopies> installPlugin(std::function<void(const QString&)>) override { co_return {}; }
    QCoro::Task<config::KeptCopies> setEnabled(bool) override { co_return {}; }
    QCoro::Task<WechatLoginStartResult> launchLogin() override {
        ++launches;
        co_return WechatLoginStartResult{};
    }
    std::optional<QString> readLatestLoginQrUrl() override { return std::nullopt; }
    // Returns the member object, so events published on it reach any controller that subscribed
    // through this service.
    WechatLoginEvents* watchLoginEvents() override { return &events; }
};

TEST(WechatLoginControllerProvider, IsRebuiltOnAServiceThatReplacesTheFirst) {
    state::Container container;
    auto first = std::make_shared<ScriptedWechatService>();
    auto second = std::make_shared<ScriptedWechatService>();
    container.overrideProvider(wechatPluginServiceProvider, std::static_pointer_cast<WechatPluginService>(first));
    const std::shared_ptr<WechatLoginController> before = container.instance(wechatLoginControllerProvider);

    container.overrideProvider(wechatPluginServiceProvider, std::static_pointer_cast<WechatPluginService>(second));
    const std::shared_ptr<WechatLoginController> after = container.instance(wechatLoginControllerProvider);
    // A different instance shows the container dropped the controller built on the first service.
    ASSERT_NE(before, after);

    // The new controller follows the new service, for events and for starting.
    second->events.publish(WechatLoginEvent::connected());
    // Delivery may be deferred, so the phase is polled for up to five seconds instead of being
    // checked at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return after->current().phase == WechatLoginPhase::connected; }, 5000));
    testing::await(after->startLogin());
    EXPECT_EQ(second->launches, 1);
    EXPECT_EQ(first->launches, 0);
}

} // namespace
} // namespace zanthe::channels
