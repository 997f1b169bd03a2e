// JSON printing and parsing for the table tools, marking the bytes that are not
// well-formed UTF-8 so that every text reads back as it was written.
#include "JsonText.h"

#include <cstdio>

namespace Config {
namespace Codec {

namespace {

// Length of the well-formed UTF-8 sequence at s[i], or 0.
size_t utf8Length(const std::string& s, size_t i)
{
    // Reads past the end give 0, which is no continuation byte, so a sequence cut off at the end
    // of the text counts as malformed.
    auto at = [&](size_t k) { return k < s.size() ? (unsigned char)s[k] : 0u; };
    unsigned c = at(i);
    auto cont = [&](size_t k, unsigned lo = 0x80, unsigned hi = 0xbf) { return at(k) >= lo && at(k) <= hi; };
    // Leads 0xc0 and 0xc1 are left out because they could only begin overlong forms of ASCII.
    if (c >= 0xc2 && c <= 0xdf) return cont(i + 1) ? 2 : 0;
    if (c >= 0xe0 && c <= 0xef) {
        // After 0xe0 the second byte starts at 0xa0 to refuse overlong forms; after 0xed it ends
        // at 0x9f to refuse the surrogates U+D800..U+DFFF.
        unsigned lo = c == 0xe0 ? 0xa0 : 0x80, hi = c == 0xed ? 0x9f : 0xbf;
        return cont(i + 1, lo, hi) && cont(i + 2) ? 3 : 0;
    }
    if (c >= 0xf0 && c <= 0xf4) {
        // The same narrowing for four bytes: 0xf0 refuses overlong forms, and 0xf4 refuses code
        // points above U+10FFFF.
        unsigned lo = c == 0xf0 ? 0x90 : 0x80, hi = c == 0xf4 ? 0x8f : 0xbf;
        return cont(i + 1, lo, hi) && cont(i + 2) && cont(i + 3) ? 4 : 0;
    }
    return 0;
}

// A byte 0x80..0xFF stands in the parser's input as the code point
// U+10FF00 + byte (written as a surrogate-pair escape), since nlohmann reads
// \u00XX as a character; after parsing, those code points become bytes again.
constexpr unsigned ByteMarkBase = 0x10ff00;
constexpr unsigned char MarkLead = 0xf4, MarkSecond = 0x8f; // UTF-8 of U+10FC00..U+10FFFF

void appendByteMark(std::string& out, unsigned byte)
{
    unsigned v = ByteMarkBase + byte - 0x10000;
    char buf[16];
    std::snprintf(buf, sizeof buf, "\\u%04x\\u%04x", 0xd800 + (v >> 10), 0xdc00 + (v & 0x3ff));
    out += buf;
}

bool isHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Rewrites the texts of a JSON document so that nlohmann reads every byte the
// way the tools mean it: \u0080..\u00ff and bytes that are not UTF-8 become
// byte marks, raw control bytes become escapes.
std::string markBytes(const std::string& in)
{
    // Only the inside of quoted texts is rewritten; everything between them is copied for nlohmann
    // to judge.
    std::string out;
    out.reserve(in.size());
    bool inText = false;
    for (size_t i = 0; i < in.size(); ++i) {
        unsigned char c = (unsigned char)in[i];
        if (!inText) {
            if (c == '"') inText = true;
            out += char(c);
            continue;
        }
        if (c == '"') {
            inText = false;
            out += char(c);
        } else if (c == '\\') {
            // The digits are checked first because stoul would accept a sign or blanks and throw
            // when it finds no number. A broken escape is copied on and left for the parser to
            // refuse.
            if (i + 5 < in.size() && in[i + 1] == 'u' && isHex(in[i + 2]) && isHex(in[i + 3]) && isHex(in[i + 4]) &&
                isHex(in[i + 5])) {
                unsigned v = unsigned(std::stoul(in.substr(i + 2, 4), nullptr, 16));
                // 0xdbff is the high surrogate shared by U+10FC00..U+10FFFF, the range the byte
                // marks lie in, so an escape written by the user could be mistaken for a mark.
                if (v == 0xdbff) throw JsonError("the code points U+10FC00..U+10FFFF are kept for single bytes");
                if (v >= 0x80 && v <= 0xff) {
                    appendByteMark(out, v);
                    i += 5;
                    continue;
                }
            }
            out += char(c);
            if (i + 1 < in.size()) out += in[++i];
        } else if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else if (c >= 0x80) {
            size_t n = utf8Length(in, i);
            if (n == 0) {
                // Only this one byte is marked and the scan resumes at the next, so a broken lead
                // byte does not swallow the valid character after it.
                appendByteMark(out, c);
                continue;
            }
            if (n == 4 && c == MarkLead && (unsigned char)in[i + 1] == MarkSecond && (unsigned char)in[i + 2] >= 0xb0)
                throw JsonError("the code points U+10FC00..U+10FFFF are kept for single bytes");
            out.append(in, i, n);
            i += n - 1;
        } else {
            out += char(c);
        }
    }
    return out;
}

// Turns the byte marks of a parsed text back into their bytes.
void unmarkBytes(std::string& s)
{
    // Each mark starts with 0xf4, so a text without that byte needs no copy.
    if (s.find(char(MarkLead)) == std::string::npos) return;
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        // Bytes 0x80..0xbf have 0xbe as the third byte of their mark, and 0xc0..0xff have 0xbf.
        if ((unsigned char)s[i] == MarkLead && i + 3 < s.size() && (unsigned char)s[i + 1] == MarkSecond &&
            ((unsigned char)s[i + 2] == 0xbe || (unsigned char)s[i + 2] == 0xbf)) {
            // Twelve low bits are enough, as the byte is the lowest eight: f4 8f bf a9 gives
            // 0xfe9, hence 0xe9.
            unsigned cp = ((unsigned(s[i + 2]) & 0x3f) << 6) | (unsigned(s[i + 3]) & 0x3f);
            out += char(cp & 0xff);
            i += 3;
        } else {
            out += s[i];
        }
    }
    s = std::move(out);
}

// Strings are changed in place. The recursion stays shallow because parseJson refuses deep nesting
// before it calls this.
void unmarkTree(Json& j)
{
    if (j.is_string()) unmarkBytes(j.get_ref<std::string&>());
    else if (j.is_structured())
        for (auto& item : j) unmarkTree(item);
}

// Does the quoting by hand because nlohmann's own dump, in its default mode, throws on text that
// is not UTF-8.
void dumpString(const std::string& s, std::string& out)
{
    out += '"';
    for (size_t i = 0; i < s.size(); ++i) {
        unsigned char c = (unsigned char)s[i];
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c >= 0x80) {
                if (size_t n = utf8Length(s, i)) {
                    out.append(s, i, n);
                    i += n - 1;
                    break;
                }
            }
            if (c < 0x20 || c >= 0x7f) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += char(c);
            }
        }
    }
    out += '"';
}

void dumpTo(const Json& j, std::string& out)
{
    switch (j.type()) {
    case Json::value_t::number_integer: out += std::to_string(j.get<int64_t>()); break;
    // Kept apart from the signed case so that values above the int64_t maximum print correctly.
    case Json::value_t::number_unsigned: out += std::to_string(j.get<uint64_t>()); break;
    case Json::value_t::number_float: {
        char buf[64];
        // Nine significant digits are enough to tell any two 32-bit floats apart. A whole number
        // prints without a fraction, 1.0 as 1, so a reader of reals has to accept integers too.
        std::snprintf(buf, sizeof buf, "%.9g", j.get<double>());
        out += buf;
        break;
    }
    case Json::value_t::boolean: out += j.get<bool>() ? "true" : "false"; break;
    case Json::value_t::string: dumpString(j.get_ref<const std::string&>(), out); break;
    case Json::value_t::array: {
        out += '[';
        bool first = true;
        for (const auto& item : j) {
            if (!first) out += ',';
            first = false;
            dumpTo(item, out);
        }
        out += ']';
        break;
    }
    case Json::value_t::object: {
        out += '{';
        bool first = true;
        for (const auto& member : j.items()) {
            if (!first) out += ',';
            first = false;
            dumpString(member.key(), out);
            out += ':';
            dumpTo(member.value(), out);
        }
        out += '}';
        break;
    }
    default: out += "null"; break;
    }
}

} // namespace

std::string dumpJson(const Json& value)
{
    std::string out;
    dumpTo(value, out);
    return out;
}

Json parseJson(const std::string& text)
{
    constexpr int MaxDepth = 64;
    // The parser calls this while it reads, so the throw stops a deeply nested document before its
    // whole tree is built. Returning true keeps the value.
    Json::parser_callback_t tooDeep = [](int depth, Json::parse_event_t, Json&) {
        if (depth > MaxDepth) throw JsonError("nesting too deep");
        return true;
    };
    try {
        Json j = Json::parse(markBytes(text), tooDeep);
        unmarkTree(j);
        return j;
    } catch (const Json::exception& e) {
        // Callers then have one error type to catch. The JsonErrors thrown by markBytes and the
        // depth check are not nlohmann exceptions and pass through with their own message.
        throw JsonError(e.what());
    }
}

} // namespace Codec
} // namespace Config
