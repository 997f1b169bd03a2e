#pragma once
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

// The JSON text of the table tools, on nlohmann-json. Texts of a table are
// bytes, not always UTF-8: well-formed UTF-8 is written as it is and every
// other byte as \u00XX, which reads back as that single byte, so every text
// survives a print and a read exactly.
namespace Config {
namespace Codec {

using Json = nlohmann::ordered_json;

struct JsonError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// One value, compact: integers in decimal, reals with nine significant digits.
std::string dumpJson(const Json& value);
// Throws JsonError on malformed text, nesting deeper than 64 levels, or the
// code points U+10FC00..U+10FFFF (the tools keep them for single bytes).
Json parseJson(const std::string& text);

} // namespace Codec
} // namespace Config
