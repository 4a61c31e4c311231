#pragma once

#include "core/channels/services/wechat_plugin_service.h"
#include "core/state/container.h"

namespace zanthe::channels {

// The application's LocalWechatPluginService.
extern const state::Provider<WechatPluginService> wechatPluginServiceProvider;

// detectStatus() of the service. Invalidate it after installing, switching or a login.
extern const state::AsyncProvider<WechatPluginStatus> wechatPluginStatusProvider;

} // namespace zanthe::channels
