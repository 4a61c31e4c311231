/*
 * Reads typed fields out of a JSON object for the configuration models. An absent key, a null
 * value or a map that is not an object counts as unset and gives the caller's default. A value of
 * the wrong type throws ConfigFormatError with a message naming the key, the expected type and the
 * actual type.
 */
#include "core/config/models/raw_fields.h"

#include "core/config/models/config_format_error.h"
#include "core/json/kept_number.h"

namespace zanthe::config {

namespace {

QString typeName(const json::Json& value) {
    // Checked before the JSON type, so such values get their own name instead of the generic one
    // for their type.
    if (json::keptNumberText(value)) {
        return QStringLiteral("超出可读范围的数字");
    }
    switch (value.type()) {
    case json::Json::value_t::string:
        return QStringLiteral("文本");
    case json::Json::value_t::boolean:
        return QStringLiteral("布尔值");
    case json::Json::value_t::number_integer:
    case json::Json::value_t::number_unsigned:
    case json::Json::value_t::number_float:
        return QStringLiteral("数字");
    case json::Json::value_t::array:
        return QStringLiteral("数组");
    case json::Json::value_t::object:
        return QStringLiteral("对象");
    default:
        // Null and any other type fall back to the library's own type name.
        return QString::fromUtf8(value.type_name());
    }
}

const json::Json* present(const json::Json& map, const char* key) {
    if (!map.is_object()) {
        return nullptr;
    }
    const auto found = map.find(key);
    // A null value counts as absent, so "key": null reads as the default instead of failing.
    return found == map.end() || found->is_null() ? nullptr : &*found;
}

[[noreturn]] void wrongType(const char* key, const QString& expected, const json::Json& value) {
    throw ConfigFormatError(QStringLiteral("配置项 %1 的类型不正确：应为%2，实际为%3")
                                .arg(QString::fromUtf8(key), expected, typeName(value)));
}

} // namespace

QString readText(const json::Json& map, const char* key) {
    const json::Json* value = present(map, key);
    if (!value) {
        // Unset gives an empty QString.
        return {};
    }
    if (!value->is_string()) {
        wrongType(key, QStringLiteral("文本"), *value);
    }
    // The text is returned untrimmed; callers such as ModelConfig trim it where needed.
    return QString::fromStdString(value->get_ref<const std::string&>());
}

bool readFlag(const json::Json& map, const char* key, bool fallback) {
    const json::Json* value = present(map, key);
    if (!value) {
        // Unset returns the caller's fallback, which lets each field choose its own default.
        return fallback;
    }
    if (!value->is_boolean()) {
        wrongType(key, QStringLiteral("布尔值"), *value);
    }
    return value->get<bool>();
}

} // namespace zanthe::config
