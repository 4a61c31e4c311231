#pragma once

#include "core/json/json_document.h"

namespace zanthe::config {

// The WeChat channel (config/weixin.json): only whether it is switched on.
class WeixinConfig {
public:
    WeixinConfig() = default;
    explicit WeixinConfig(bool enabled) : enabled_(enabled) {}

    // `enabled` defaults to false; a value that is not a flag throws ConfigFormatError.
    static WeixinConfig fromRaw(const json::Json& map);
    json::Json toRaw() const;
    WeixinConfig withEnabled(bool enabled) const { return WeixinConfig(enabled); }

    bool enabled() const { return enabled_; }

    bool operator==(const WeixinConfig&) const = default;

private:
    bool enabled_ = false;
};

} // namespace zanthe::config
