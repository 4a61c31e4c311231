#pragma once

#include "core/json/json_document.h"

#include <QString>

namespace zanthe::config {

// Typed reads of one key of a decoded document. An absent key or a null value
// gives the default; a value of another JSON type throws ConfigFormatError.
QString readText(const json::Json& map, const char* key);
bool readFlag(const json::Json& map, const char* key, bool fallback);

} // namespace zanthe::config
