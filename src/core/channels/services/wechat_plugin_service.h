#pragma once

#include "core/channels/models/wechat_login.h"
#include "core/channels/models/wechat_plugin_status.h"
#include "core/config/services/config_repository.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zanthe::channels {

class WechatLoginEvents;

// The WeChat channel: the runtime's WeChat plug-in (status, install, enable), the
// channel switch and the QR login against the iLink bot service.
class WechatPluginService {
public:
    virtual ~WechatPluginService() = default;

    // Reads the three flags from the files; writes nothing but the plug-in's host link.
    virtual QCoro::Task<WechatPluginStatus> detectStatus() = 0;
    // Installs (or updates) the plug-in through the runtime's command line, then
    // enables it in the runtime and regenerates config/openclaw.json (the channel's
    // section is written only with the plug-in there). `progress` hears which way the
    // package is fetched. Yields the copies kept of configuration documents it
    // could not read (config::describeKeptCopies tells the user).
    virtual QCoro::Task<config::KeptCopies> installPlugin(std::function<void(const QString&)> progress = {}) = 0;
    // Stores `enabled` in config/weixin.json (which regenerates config/openclaw.json);
    // yields the copies kept, as installPlugin.
    virtual QCoro::Task<config::KeptCopies> setEnabled(bool enabled) = 0;

    // Obtains a QR code, makes a new login attempt current, publishes `started` and
    // waits for the scan in the background. Returns once the QR code is there.
    virtual QCoro::Task<WechatLoginStartResult> launchLogin() = 0;
    // The current attempt's QR content while it is fresh (five minutes), else none.
    virtual std::optional<QString> readLatestLoginQrUrl() = 0;
    // The broadcast of login events; connect with Qt::QueuedConnection.
    virtual WechatLoginEvents* watchLoginEvents() = 0;
};

} // namespace zanthe::channels
