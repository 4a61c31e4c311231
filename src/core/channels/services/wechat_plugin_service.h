#pragma once

#include "core/channels/models/wechat_plugin_status.h"

#include <qcoro/qcorotask.h>

namespace zanthe::channels {

// The WeChat channel: the runtime's WeChat plug-in (status, install, enable) and the
// channel switch. The QR login adds its operations to this service.
class WechatPluginService {
public:
    virtual ~WechatPluginService() = default;

    // Reads the three flags from the files; writes nothing but the plug-in's host link.
    virtual QCoro::Task<WechatPluginStatus> detectStatus() = 0;
    // Installs (or updates) the plug-in through the runtime's command line, then
    // enables it in the runtime. Does not touch config/weixin.json.
    virtual QCoro::Task<> installPlugin() = 0;
    // Stores `enabled` in config/weixin.json (which regenerates config/openclaw.json).
    virtual QCoro::Task<> setEnabled(bool enabled) = 0;
};

} // namespace zanthe::channels
