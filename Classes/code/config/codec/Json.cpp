#include "config/codec/Json.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace Config {
namespace Codec {

// Fills only the member that the flag selects, and asReal() picks by the same flag. With integral
// set, v must fit an int64_t, and its fraction is dropped: 3.7 becomes 3. A double can't hold
// every integer above 2^53, so large values belong in integer().
Json Json::number(double v, bool integral)
{
    Json j;
    j.m_kind = Number;
    j.m_integral = integral;
    if (integral) j.m_int = int64_t(v);
    else j.m_real = v;
    return j;
}

Json Json::integer(int64_t v)
{
    Json j;
    j.m_kind = Number;
    j.m_int = v;
    return j;
}

Json Json::text(std::string s)
{
    Json j;
    j.m_kind = String;
    j.m_text = std::move(s);
    return j;
}

Json Json::array()
{
    Json j;
    j.m_kind = Array;
    return j;
}

Json Json::object()
{
    Json j;
    j.m_kind = Object;
    return j;
}

// Searches in insertion order, so the first of two members with the same key wins. Other kinds
// have no members and give null. The pointer goes into the member vector, and a later set() can
// invalidate it.
const Json* Json::find(const std::string& key) const
{
    for (const auto& m : m_members)
        if (m.first == key) return &m.second;
    return nullptr;
}

std::string Json::dump() const
{
    std::string out;
    dumpTo(out);
    return out;
}

// Length of the well-formed UTF-8 sequence at s[i], or 0.
static size_t utf8Length(const std::string& s, size_t i)
{
    // Reads past the end give 0, which lies in no continuation range, so a sequence cut off by the
    // end of the text yields length 0 without separate bounds checks.
    auto at = [&](size_t k) { return k < s.size() ? (unsigned char)s[k] : 0u; };
    unsigned c = at(i);
    auto cont = [&](size_t k, unsigned lo = 0x80, unsigned hi = 0xbf) { return at(k) >= lo && at(k) <= hi; };
    // Leads 0xc0 and 0xc1 are left out because they could only start overlong forms of ASCII
    // characters.
    if (c >= 0xc2 && c <= 0xdf) return cont(i + 1) ? 2 : 0;
    if (c >= 0xe0 && c <= 0xef) {
        // After 0xe0 the second byte starts at 0xa0 to refuse overlong forms; after 0xed it stops
        // at 0x9f to refuse the surrogates U+D800 to U+DFFF.
        unsigned lo = c == 0xe0 ? 0xa0 : 0x80, hi = c == 0xed ? 0x9f : 0xbf;
        return cont(i + 1, lo, hi) && cont(i + 2) ? 3 : 0;
    }
    if (c >= 0xf0 && c <= 0xf4) {
        // The same narrowing for four bytes: 0xf0 refuses overlong forms, and 0xf4 with at most
        // 0x8f ends the range at U+10FFFF.
        unsigned lo = c == 0xf0 ? 0x90 : 0x80, hi = c == 0xf4 ? 0x8f : 0xbf;
        return cont(i + 1, lo, hi) && cont(i + 2) && cont(i + 3) ? 4 : 0;
    }
    return 0;
}

// Well-formed UTF-8 stays as it is; any other byte is written as \u00XX,
// which the parser reads back as that single byte, so every text is exact.
static void dumpString(const std::string& s, std::string& out)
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
                    // The loop's own ++i adds the last step: for the bytes C3 A9, n is 2, i moves
                    // by 1 here and by 1 in the loop. The break leaves the switch, not the loop.
                    i += n - 1;
                    break;
                }
            }
            if (c < 0x20 || c >= 0x7f) {
                // An escape is six characters plus the terminator, as c is at most 0xff.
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

void Json::dumpTo(std::string& out) const
{
    switch (m_kind) {
    case Null: out += "null"; break;
    case Number:
        if (m_integral) {
            out += std::to_string(m_int);
        } else {
            char buf[64];
            // Nine significant digits are enough to identify a 32-bit float, but not a full
            // double. A whole real loses its point, so 2.0 prints as "2" and parses as an integer;
            // asReal() turns that back into a real.
            std::snprintf(buf, sizeof buf, "%.9g", m_real);
            out += buf;
        }
        break;
    case String: dumpString(m_text, out); break;
    case Array:
        out += '[';
        for (size_t i = 0; i < m_items.size(); ++i) {
            if (i) out += ',';
            m_items[i].dumpTo(out);
        }
        out += ']';
        break;
    case Object:
        out += '{';
        for (size_t i = 0; i < m_members.size(); ++i) {
            if (i) out += ',';
            dumpString(m_members[i].first, out);
            out += ':';
            m_members[i].second.dumpTo(out);
        }
        out += '}';
        break;
    }
}

namespace {

// Reads one document. It keeps a reference to the text, which must outlive the parser.
class Parser {
public:
    explicit Parser(const std::string& s) : m_s(s) {}

    Json parseDocument()
    {
        Json v = parseValue(0);
        skipSpace();
        if (m_pos != m_s.size()) fail("trailing characters");
        return v;
    }

private:
    // The column is the cursor's byte offset plus one, so a multi-byte character counts as several
    // columns, and the cursor may already be past the offending character.
    [[noreturn]] void fail(const char* what)
    {
        throw JsonError(std::string(what) + " at column " + std::to_string(m_pos + 1));
    }

    void skipSpace()
    {
        while (m_pos < m_s.size() && (m_s[m_pos] == ' ' || m_s[m_pos] == '\t' || m_s[m_pos] == '\r' || m_s[m_pos] == '\n'))
            ++m_pos;
    }

    // Skips white space even when the character doesn't match; only a match is consumed.
    bool take(char c)
    {
        skipSpace();
        if (m_pos < m_s.size() && m_s[m_pos] == c) {
            ++m_pos;
            return true;
        }
        return false;
    }

    Json parseValue(int depth)
    {
        // Bounds the recursion and so the stack. The outermost value has depth 0 and each array or
        // object adds one; depth 64 still passes, 65 throws.
        if (depth > 64) fail("nesting too deep");
        skipSpace();
        if (m_pos >= m_s.size()) fail("unexpected end");
        char c = m_s[m_pos];
        if (c == '[') return parseArray(depth);
        if (c == '{') return parseObject(depth);
        if (c == '"') return Json::text(parseString());
        if (c == '-' || (c >= '0' && c <= '9')) return parseNumber();
        // There is no branch for true or false: they end in the failure below. The archives write
        // flags as 1 and 0.
        if (m_s.compare(m_pos, 4, "null") == 0) {
            m_pos += 4;
            return Json();
        }
        fail("unexpected character");
    }

    Json parseArray(int depth)
    {
        ++m_pos;
        Json a = Json::array();
        if (take(']')) return a;
        // A comma must be followed by another value, so "[1,]" fails when parseValue() meets the
        // bracket.
        do {
            a.push(parseValue(depth + 1));
        } while (take(','));
        if (!take(']')) fail("expected ']'");
        return a;
    }

    Json parseObject(int depth)
    {
        ++m_pos;
        Json o = Json::object();
        if (take('}')) return o;
        do {
            skipSpace();
            if (m_pos >= m_s.size() || m_s[m_pos] != '"') fail("expected a member name");
            std::string key = parseString();
            if (!take(':')) fail("expected ':'");
            // A repeated key is appended, not replaced; find() then returns the first.
            o.set(std::move(key), parseValue(depth + 1));
        } while (take(','));
        if (!take('}')) fail("expected '}'");
        return o;
    }

    std::string parseString()
    {
        ++m_pos;
        std::string out;
        while (true) {
            if (m_pos >= m_s.size()) fail("unterminated text");
            char c = m_s[m_pos++];
            if (c == '"') return out;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (m_pos >= m_s.size()) fail("unterminated text");
            char e = m_s[m_pos++];
            switch (e) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case '/': out += '/'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'u': {
                unsigned v = hex4();
                // A surrogate pair is one code point above U+FFFF.
                if (v >= 0xd800 && v <= 0xdbff && m_s.compare(m_pos, 2, "\\u") == 0) {
                    size_t save = m_pos;
                    m_pos += 2;
                    unsigned lo = hex4();
                    if (lo >= 0xdc00 && lo <= 0xdfff) v = 0x10000 + ((v - 0xd800) << 10) + (lo - 0xdc00);
                    else m_pos = save;
                }
                appendCodePoint(out, v);
                break;
            }
            default: fail("bad escape");
            }
        }
    }

    // Expects the cursor just after the "u" and takes exactly four digits of either case, shifting
    // each in from the right.
    unsigned hex4()
    {
        if (m_pos + 4 > m_s.size()) fail("bad \\u escape");
        unsigned v = 0;
        for (int i = 0; i < 4; ++i) {
            char h = m_s[m_pos++];
            v <<= 4;
            if (h >= '0' && h <= '9') v |= unsigned(h - '0');
            else if (h >= 'a' && h <= 'f') v |= unsigned(h - 'a' + 10);
            else if (h >= 'A' && h <= 'F') v |= unsigned(h - 'A' + 10);
            else fail("bad \\u escape");
        }
        return v;
    }

    // \u0000-\u00ff stand for single bytes (that is how the dumper writes
    // bytes that are not UTF-8); anything above is written as UTF-8.
    static void appendCodePoint(std::string& out, unsigned v)
    {
        if (v <= 0xff) {
            out += char(v);
        } else if (v < 0x800) {
            out += char(0xc0 | (v >> 6));
            out += char(0x80 | (v & 0x3f));
        } else if (v < 0x10000) {
            // For example, 0x20ac gives the bytes E2 82 AC.
            out += char(0xe0 | (v >> 12));
            out += char(0x80 | ((v >> 6) & 0x3f));
            out += char(0x80 | (v & 0x3f));
        } else {
            out += char(0xf0 | (v >> 18));
            out += char(0x80 | ((v >> 12) & 0x3f));
            out += char(0x80 | ((v >> 6) & 0x3f));
            out += char(0x80 | (v & 0x3f));
        }
    }

    // Collects characters loosely and leaves the strict check to strtoll() or strtod(), which must
    // consume them all. A later minus is taken only once the number is known to be real: "1e-5" is
    // read whole, while "1-5" stops after the 1 and the caller rejects the rest.
    Json parseNumber()
    {
        size_t start = m_pos;
        if (m_s[m_pos] == '-') ++m_pos;
        bool integral = true;
        while (m_pos < m_s.size()) {
            char c = m_s[m_pos];
            if (c >= '0' && c <= '9') {
                ++m_pos;
            } else if (c == '.' || c == 'e' || c == 'E' || c == '+' || (c == '-' && !integral)) {
                integral = false;
                ++m_pos;
            } else {
                break;
            }
        }
        std::string num = m_s.substr(start, m_pos - start);
        if (num == "-" || num.empty()) fail("bad number");
        char* end = nullptr;
        if (integral) {
            // strtoll() clamps on overflow and reports it only through errno, which it never
            // resets, so an old value would fail a good number.
            errno = 0;
            long long v = std::strtoll(num.c_str(), &end, 10);
            if (errno || *end) fail("bad number");
            return Json::integer(v);
        }
        double d = std::strtod(num.c_str(), &end);
        // strtod() returns infinity on overflow, so 1e999 is refused here.
        if (*end || !std::isfinite(d)) fail("bad number");
        return Json::number(d, false);
    }

    const std::string& m_s;
    size_t m_pos = 0;
};

} // namespace

Json Json::parse(const std::string& text)
{
    return Parser(text).parseDocument();
}

} // namespace Codec
} // namespace Config
