#pragma once

#include "core/channels/models/wechat_login.h"
#include "core/state/cell.h"
#include "core/state/provider.h"

#include <QObject>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace zanthe::state {
class Container;
}

namespace zanthe::channels {

class WechatPluginService;

// The phase of the WeChat login as the channels page sees it.
enum class WechatLoginPhase { idle, loadingQr, qrReady, scanned, connected, failed };

// What the channels page shows of the login. A state that asks for a notice or for
// the QR dialog carries a new `eventToken`, so the page acts once per event.
struct WechatLoginState {
    WechatLoginPhase phase = WechatLoginPhase::idle;
    int eventToken = 0;
    std::optional<QString> qrUrl;
    std::optional<QString> message;
    std::optional<QString> toast;
    bool openQrDialog = false;

    bool operator==(const WechatLoginState&) const = default;
};

// Between the service's QR login and the channels page: starts a login, turns each
// login event into a new state, and restores a login still running when it is
// created.
class WechatLoginController : public QObject {
    Q_OBJECT
public:
    // Subscribes to the login events and restores the current QR code right after.
    explicit WechatLoginController(state::Container& container);

    // Connect to its `changed` to follow the state.
    state::StateCell<WechatLoginState>& state() { return state_; }
    const WechatLoginState& current() const { return state_.value(); }

    // Starts a new login; never fails (a failure becomes the `failed` state).
    QCoro::Task<> startLogin();
    // Aligns the state with the service's current QR code.
    QCoro::Task<> syncCurrentQr(bool clearIfConnected = false);

private:
    void _handleLoginEvent(const WechatLoginEvent& event);
    int _nextEventToken() { return ++eventCounter_; }

    QPointer<state::Container> container_;
    // The service whose login events this controller follows.
    std::shared_ptr<WechatPluginService> service_;
    state::StateCell<WechatLoginState> state_{WechatLoginState{}};
    int eventCounter_ = 0;
};

extern const state::Provider<WechatLoginController> wechatLoginControllerProvider;

} // namespace zanthe::channels
