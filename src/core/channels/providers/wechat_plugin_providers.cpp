/*
 * Registers the WeChat plug-in service, built on the project context and the config repository.
 * Also registers an async status provider that runs detectStatus() on the service the container
 * reads.
 */
#include "core/channels/providers/wechat_plugin_providers.h"

#include "core/channels/services/local_wechat_plugin_service.h"
#include "core/config/providers/config_providers.h"
#include "core/project/project_providers.h"

namespace zanthe::channels {

const state::Provider<WechatPluginService> wechatPluginServiceProvider{
    {"wechatPluginServiceProvider"},
    [](state::Container& container) -> std::shared_ptr<WechatPluginService> {
        return std::make_shared<LocalWechatPluginService>(container.instance(project::projectContextServiceProvider),
                                                          container.instance(config::configRepositoryProvider));
    },
};

const state::AsyncProvider<WechatPluginStatus> wechatPluginStatusProvider{
    {"wechatPluginStatusProvider"},
    [](state::Container& container) { return container.read(wechatPluginServiceProvider).detectStatus(); },
};

} // namespace zanthe::channels
