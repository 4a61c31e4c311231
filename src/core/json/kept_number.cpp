/*
 * Keeps JSON numbers too large for a double as the text they were written with.
 * keepOverflowingNumbers rewrites document text before decoding so each such number becomes a
 * string starting with a per-process marker; keptNumber builds the same value directly,
 * keptNumberText recognizes it, and dumpJson strips marker and quotes on output. Decimal
 * normalizes spellings so holdsExactly can compare a double with written text. The marker changes
 * with each process.
 */
#include "core/json/kept_number.h"

#include <QRandomGenerator>

#include <cmath>
#include <cstdlib>
#include <limits>

namespace zanthe::json {

namespace {

// A NUL and a random tag drawn once per process: no text read from a document can
// be mistaken for the marker.
const std::string& markerTag() {
    static const std::string tag = [] {
        char buffer[17];
        // Sixteen hex digits from 64 random bits fill the 17-byte buffer with its terminating NUL;
        // a '#' is appended after them.
        std::snprintf(buffer, sizeof buffer, "%016llx",
                      static_cast<unsigned long long>(QRandomGenerator::system()->generate64()));
        return std::string(buffer) + "#";
    }();
    return tag;
}

const std::string& marker() {
    static const std::string value = std::string(1, '\0') + "zanthe-number-" + markerTag();
    return value;
}

// The marker as dump writes it inside a string: the NUL escaped.
const std::string& dumpedMarker() {
    // Begins with the opening quote, so it matches only where a JSON string starts with the
    // marker.
    static const std::string value = "\"\\u0000zanthe-number-" + markerTag();
    return value;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A decimal number reduced to sign, significant digits and the power of ten of the
// first digit's place, so that two spellings of one value compare equal.
struct Decimal {
    bool negative = false;
    std::string digits;
    long long exponent = 0;
    bool operator==(const Decimal&) const = default;
};

// For "0012.50e1": digits "001250" with the point after four of them, exponent 1; stripping zeros
// gives "125" at place 2, so exponent 3, the same as "125" and "1.25e2".
std::optional<Decimal> decimalOf(std::string_view text) {
    Decimal decimal;
    std::size_t at = 0;
    if (at < text.size() && text[at] == '-') {
        decimal.negative = true;
        ++at;
    }
    long long pointPlace = 0;
    bool seenDigit = false;
    for (; at < text.size() && isDigit(text[at]); ++at, seenDigit = true) {
        decimal.digits += text[at];
        ++pointPlace;
    }
    if (at < text.size() && text[at] == '.') {
        for (++at; at < text.size() && isDigit(text[at]); ++at, seenDigit = true) {
            decimal.digits += text[at];
        }
    }
    if (!seenDigit) {
        return std::nullopt;
    }
    long long exponent = 0;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        bool negativeExponent = false;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
            negativeExponent = text[at] == '-';
            ++at;
        }
        // An exponent mark with nothing after it, as in "1e" or "1e-", is not a number.
        if (at == text.size()) {
            return std::nullopt;
        }
        constexpr long long kCap = 1'000'000'000'000LL;  // far beyond any double, no overflow
        for (; at < text.size() && isDigit(text[at]); ++at) {
            exponent = std::min(kCap, exponent * 10 + (text[at] - '0'));
        }
        if (negativeExponent) {
            exponent = -exponent;
        }
    }
    if (at != text.size()) {
        return std::nullopt;
    }
    std::size_t leading = 0;
    while (leading < decimal.digits.size() && decimal.digits[leading] == '0') {
        ++leading;
    }
    decimal.digits.erase(0, leading);
    pointPlace -= static_cast<long long>(leading);
    while (!decimal.digits.empty() && decimal.digits.back() == '0') {
        decimal.digits.pop_back();
    }
    if (decimal.digits.empty()) {
        return Decimal{};  // zero, whatever its sign and spelling
    }
    decimal.exponent = pointPlace + exponent;
    return decimal;
}

} // namespace

nlohmann::ordered_json keptNumber(std::string_view text) { return marker() + std::string(text); }

std::optional<std::string> keptNumberText(const nlohmann::ordered_json& value) {
    if (!value.is_string()) {
        return std::nullopt;
    }
    const auto& text = value.get_ref<const std::string&>();
    // The text must be strictly longer than the marker, so a marker alone is not a kept number.
    if (text.size() <= marker().size() || text.compare(0, marker().size(), marker()) != 0) {
        return std::nullopt;
    }
    return text.substr(marker().size());
}

bool holdsExactly(double value, std::string_view text) {
    if (!std::isfinite(value)) {
        return false;
    }
    // nlohmann writes the shortest text that reads back as the same double, so 0.1 dumps as "0.1"
    // and matches "0.10" but not "0.1000000000000000055".
    const std::string written = nlohmann::ordered_json(value).dump();
    const std::optional<Decimal> read = decimalOf(text);
    return read && read == decimalOf(written);
}

std::string dumpJson(const nlohmann::ordered_json& value, int indent) {
    std::string text = value.dump(indent);
    const std::string& needle = dumpedMarker();
    std::size_t at = text.find(needle);
    if (at == std::string::npos) {
        return text;
    }
    std::string restored;
    restored.reserve(text.size());
    std::size_t from = 0;
    // Each marked string is copied without its opening quote, marker and closing quote, so the
    // marked string for 1e400 comes out as the bare 1e400.
    while (at != std::string::npos) {
        restored.append(text, from, at - from);
        const std::size_t start = at + needle.size();
        const std::size_t end = text.find('"', start);  // number text holds no quote
        restored.append(text, start, end - start);
        from = end + 1;
        at = text.find(needle, from);
    }
    restored.append(text, from, std::string::npos);
    return restored;
}

std::optional<std::string> keepOverflowingNumbers(std::string_view text) {
    std::string rewritten;
    std::size_t copiedUpTo = 0;
    bool inString = false;
    // Only text outside strings is examined; inside one, a backslash skips the character it
    // escapes so an escaped quote does not end the string.
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        if (inString) {
            if (c == '\\') {
                ++at;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
            continue;
        }
        if (c != '-' && !isDigit(c)) {
            continue;
        }
        std::size_t end = at;
        while (end < text.size() && (isDigit(text[end]) || text[end] == '-' || text[end] == '+' || text[end] == '.'
                                     || text[end] == 'e' || text[end] == 'E')) {
            ++end;
        }
        const std::string token(text.substr(at, end - at));
        if (decimalOf(token) && !std::isfinite(std::strtod(token.c_str(), nullptr))) {
            rewritten.append(text.substr(copiedUpTo, at - copiedUpTo));
            rewritten += dumpedMarker() + token + "\"";
            copiedUpTo = end;
        }
        at = end - 1;
    }
    // None tells the caller that no number needed keeping and the original text can be decoded as
    // it is.
    if (copiedUpTo == 0) {
        return std::nullopt;
    }
    rewritten.append(text.substr(copiedUpTo));
    return rewritten;
}

} // namespace zanthe::json
