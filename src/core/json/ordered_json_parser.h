#pragma once

#include "core/json/json_document.h"

namespace zanthe::json {

// Decodes JSON text exactly as parseJson does (same values, key order, duplicate
// keys keeping the first position and the last value, same exceptions), but builds
// each object in one go instead of inserting key by key. Inserting into an ordered
// object searches its keys linearly and regrows it with copies of every key, which
// makes large documents (a runtime configuration of a megabyte) several times slower
// to read.
//
// Numbers a double cannot hold exactly are kept as they were written (kept_number.h).
Json parseOrderedJson(const QByteArray& text);

} // namespace zanthe::json
