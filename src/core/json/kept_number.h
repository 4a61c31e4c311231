#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace zanthe::json {

// Numbers the decoder cannot hold exactly (integers beyond 64 bits, digits beyond a
// double's precision, magnitudes that overflow or underflow it) are kept as the
// text they were written with, so a document is written back as it was read. Such
// a number travels through the value tree as a string carrying a marker no
// document can contain; dumpJson turns it back into the number's text.

// The value standing for the number written as `text`.
nlohmann::ordered_json keptNumber(std::string_view text);

// The number's text when `value` stands for a kept number.
std::optional<std::string> keptNumberText(const nlohmann::ordered_json& value);

// Whether the double the decoder made of `text` has the value `text` denotes.
bool holdsExactly(double value, std::string_view text);

// The JSON text of `value` (indent as for dump, -1 for compact), with every kept
// number written as it was read.
std::string dumpJson(const nlohmann::ordered_json& value, int indent = -1);

// `text` with every number too large for a double replaced by a kept number in
// JSON form, or none when there is no such number. Strings are left alone.
std::optional<std::string> keepOverflowingNumbers(std::string_view text);

} // namespace zanthe::json
