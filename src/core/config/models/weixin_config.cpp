/*
 * Reads and writes the WeChat channel document, whose only key is `enabled`; an absent value means
 * false.
 */
#include "core/config/models/weixin_config.h"

#include "core/config/models/raw_fields.h"

namespace zanthe::config {

WeixinConfig WeixinConfig::fromRaw(const json::Json& map) {
    return WeixinConfig(readFlag(map, "enabled", false));
}

json::Json WeixinConfig::toRaw() const {
    json::Json raw = json::Json::object();
    raw["enabled"] = enabled_;
    return raw;
}

} // namespace zanthe::config
