#include "core/json/ordered_json_parser.h"

#include <gtest/gtest.h>

using zanthe::json::Json;
using zanthe::json::parseOrderedJson;

TEST(OrderedJsonParser, DecodesLikeTheLibraryParser) {
    std::string manyKeys = "{";
    for (int i = 40; i > 0; --i) {
        manyKeys += "\"k" + std::to_string(i) + "\": " + std::to_string(i) + ", ";
    }
    manyKeys += "\"k7\": \"again\", \"k40\": [1]}";
    const std::string cases[] = {
        R"({"b": 1, "a": {"z": true, "y": null, "x": [1, -2, 3.5, 1e40, "中文\u00e9", {}, []]}, "c": 18446744073709551615})",
        R"({"dup": 1, "other": 2, "dup": {"inner": 3}})",
        R"([{"z": 1, "a": 2}, [], "text", false])",
        R"("just text")",
        "  42  ",
        "null",
        manyKeys,
    };
    for (const std::string& text : cases) {
        const QByteArray bytes = QByteArray::fromStdString(text);
        const Json expected = Json::parse(text);
        const Json parsed = parseOrderedJson(bytes);
        EXPECT_EQ(parsed, expected) << text;
        EXPECT_EQ(parsed.dump(), expected.dump()) << text;  // key order and number kinds
    }
}

TEST(OrderedJsonParser, InvalidTextThrowsTheDecoderError) {
    for (const char* text : {"{\"a\": ", "", "{} x", "[1,]", "{\"a\" 1}", "\xff"}) {
        EXPECT_THROW(parseOrderedJson(text), Json::parse_error) << text;
    }
}
