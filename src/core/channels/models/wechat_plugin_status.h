#pragma once

namespace zanthe::channels {

// What the files say about the WeChat plug-in.
struct WechatPluginStatus {
    // The plug-in's marker file exists.
    bool installed = false;
    // config/weixin.json has `enabled` true.
    bool enabled = false;
    // The WeChat account index lists at least one account.
    bool connected = false;

    bool operator==(const WechatPluginStatus&) const = default;
};

} // namespace zanthe::channels
