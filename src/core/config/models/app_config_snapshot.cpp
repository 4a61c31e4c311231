#include "core/config/models/app_config_snapshot.h"

namespace zanthe::config {

namespace {

// Only a real `true` or a non-blank text counts; values of other types are ignored
// here rather than failing a page that merely asks whether something is set up.
bool switchedOnOrHolding(const json::Json& raw, const char* textKey) {
    if (!raw.is_object()) {
        return false;
    }
    const auto enabled = raw.find("enabled");
    if (enabled != raw.end() && enabled->is_boolean() && enabled->get<bool>()) {
        return true;
    }
    const auto text = raw.find(textKey);
    return text != raw.end() && text->is_string()
        && !QString::fromStdString(text->get_ref<const std::string&>()).trimmed().isEmpty();
}

} // namespace

bool AppConfigSnapshot::hasTelegramConfig() const {
    return switchedOnOrHolding(telegramRaw, "bot_token");
}

bool AppConfigSnapshot::hasFeishuConfig() const {
    return switchedOnOrHolding(feishuRaw, "app_id");
}

bool AppConfigSnapshot::hasModelConfig() const {
    const ModelConfig config = modelConfig();
    return !config.primaryModelRef().isEmpty() && config.findModel(config.primaryModelRef()).has_value();
}

} // namespace zanthe::config
