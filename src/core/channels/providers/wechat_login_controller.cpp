/*
 * Turns the WeChat plug-in service's QR login into a single WechatLoginState cell for the channels
 * page. The constructor subscribes to the service's login events, then on the next event-loop turn
 * calls syncCurrentQr() to pick up the QR code of a login already running. startLogin() sets
 * loadingQr and awaits the service. The events that follow pass through _handleLoginEvent, which
 * maps each stage to a phase, a toast and a fresh eventToken. It also invalidates the plug-in
 * status when a login is connected or failed.
 */
#include "core/channels/providers/wechat_login_controller.h"

#include "core/channels/providers/wechat_plugin_providers.h"
#include "core/channels/services/wechat_login_events.h"
#include "core/errors/user_error.h"
#include "core/state/container.h"

#include <QTimer>

namespace zanthe::channels {

WechatLoginController::WechatLoginController(state::Container& container)
    : container_(&container), service_(container.instance(wechatPluginServiceProvider)) {
    // The connection is queued, so an event emitted inside the service's coroutine is handled
    // later on the event loop, not in the middle of the emitter.
    connect(service_->watchLoginEvents(), &WechatLoginEvents::loginEvent, this, &WechatLoginController::_handleLoginEvent,
            Qt::QueuedConnection);
    // A zero timer defers the sync until after the constructor has returned.
    QTimer::singleShot(0, this, [this] { syncCurrentQr(); });
}

QCoro::Task<> WechatLoginController::startLogin() {
    QPointer<WechatLoginController> self(this);
    WechatLoginState next = current();
    next.phase = WechatLoginPhase::loadingQr;
    next.message = QStringLiteral("安装完成，正在打开扫码窗口...");
    next.qrUrl.reset();
    next.toast.reset();
    next.openQrDialog = false;
    state_.set(next);
    std::optional<QString> failure;
    try {
        // The service is held for the whole attempt, even if this controller ends.
        const std::shared_ptr<WechatPluginService> service = service_;
        co_await service->launchLogin();
    } catch (const std::exception& error) {
        failure = describeError(error);
    }
    // Only a failure changes the state here. On success the phase stays loadingQr until the queued
    // login events arrive.
    if (self && failure) {
        WechatLoginState failed = current();
        failed.phase = WechatLoginPhase::failed;
        failed.message.reset();
        failed.qrUrl.reset();
        failed.toast = *failure;
        failed.openQrDialog = false;
        // The failure carries a toast, so it takes a new token and the page shows it once.
        failed.eventToken = _nextEventToken();
        state_.set(failed);
    }
}

QCoro::Task<> WechatLoginController::syncCurrentQr(bool clearIfConnected) {
    const std::optional<QString> qrUrl = service_->readLatestLoginQrUrl();
    WechatLoginState next = current();
    // With clearIfConnected false and a non-empty QR URL, the phase becomes qrReady with that URL.
    // Otherwise the state drops to idle, unless a login is loading; in that case the state is left
    // alone for that login's own events.
    if (!clearIfConnected && qrUrl && !qrUrl->isEmpty()) {
        next.phase = WechatLoginPhase::qrReady;
        next.qrUrl = *qrUrl;
    } else if (next.phase != WechatLoginPhase::loadingQr) {
        next.phase = WechatLoginPhase::idle;
        next.qrUrl.reset();
    } else {
        co_return;
    }
    next.message.reset();
    next.openQrDialog = false;
    state_.set(next);
}

void WechatLoginController::_handleLoginEvent(const WechatLoginEvent& event) {
    WechatLoginState next = current();
    next.message.reset();
    next.openQrDialog = false;
    switch (event.stage) {
    case WechatLoginStage::started:
    case WechatLoginStage::qrUpdated:
        next.phase = WechatLoginPhase::qrReady;
        next.qrUrl = event.qrUrl;
        // Only the two QR stages ask for the dialog. message and openQrDialog were reset above, so
        // no other stage reopens it.
        next.openQrDialog = true;
        next.toast = event.stage == WechatLoginStage::started ? QStringLiteral("微信二维码已准备好。")
                                                              : QStringLiteral("微信二维码已更新，请扫描新的二维码。");
        break;
    case WechatLoginStage::scanned:
        next.phase = WechatLoginPhase::scanned;
        next.toast = event.message;
        break;
    case WechatLoginStage::connected:
        next.phase = WechatLoginPhase::connected;
        next.qrUrl.reset();
        next.toast = event.message.value_or(QStringLiteral("微信已连接成功。"));
        break;
    case WechatLoginStage::failed:
        next.phase = WechatLoginPhase::failed;
        next.qrUrl.reset();
        next.toast = event.message.value_or(QStringLiteral("微信扫码超时，请重试。"));
        break;
    }
    next.eventToken = _nextEventToken();
    state_.set(next);
    // Only the two final stages can change what detectStatus() reports, so only they invalidate
    // the status. container_ is a QPointer and may already be null.
    if ((event.stage == WechatLoginStage::connected || event.stage == WechatLoginStage::failed) && container_) {
        container_->invalidate(wechatPluginStatusProvider);
    }
}

const state::Provider<WechatLoginController> wechatLoginControllerProvider{
    {"wechatLoginControllerProvider"},
    [](state::Container& container) {
        // Built on the service: a new service (an override) means a new controller.
        container.dependOn(wechatLoginControllerProvider, wechatPluginServiceProvider);
        return std::make_shared<WechatLoginController>(container);
    },
};

} // namespace zanthe::channels
