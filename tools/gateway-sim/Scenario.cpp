// The scenario text's parser (rules, reply ids and typed fields) and the lookup of the
// replies to a message id.
#include "Scenario.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace gatewaysim {

namespace {

// Splits a line into blank-separated tokens; double quotes keep blanks.
std::vector<std::string> tokenize(const std::string& line) {
    std::vector<std::string> tokens;
    std::string current;
    // The flag any says that a token has begun, which an empty current cannot tell: a lone ""
    // still yields an empty token. Quotes are dropped and may open inside a token, so str="a b"
    // becomes the single token str=a b.
    bool quoted = false, any = false;
    for (char c : line) {
        if (c == '"') {
            quoted = !quoted;
            any = true;
        } else if (!quoted && c == '#') {
            // Leaving the loop rather than returning lets the token before the '#' still be added
            // below: 7101#note gives 7101.
            break;
        } else if (!quoted && std::isspace(static_cast<unsigned char>(c))) {
            if (any) tokens.push_back(current);
            current.clear();
            any = false;
        } else {
            current += c;
            any = true;
        }
    }
    if (any) tokens.push_back(current);
    return tokens;
}

bool parseNumber(const std::string& text, bool isSigned, long long& out) {
    // Without this test "u8=" would pass as 0, since the conversion stops at once on the
    // terminator and sets no error.
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    if (isSigned)
        out = std::strtoll(text.c_str(), &end, 0);
    else
        out = static_cast<long long>(std::strtoull(text.c_str(), &end, 0));
    // errno is cleared first because a successful conversion leaves it alone. The end test refuses
    // trailing text such as 12x. The sign test is needed because strtoull accepts -1 and wraps it
    // to the largest value.
    return errno == 0 && end && *end == '\0' && (isSigned || text[0] != '-');
}

// Whether v (as parsed: unsigned values keep their bits) fits the field.
bool fitsWidth(long long v, int width, bool isSigned) {
    // All 64-bit values fit, and a shift by 64 bits below would be undefined.
    if (width == 8) return true;
    const int bits = 8 * width;
    if (isSigned) return v >= -(1LL << (bits - 1)) && v < (1LL << (bits - 1));
    // Compare as unsigned: 0xFFFFFFFFFFFFFFFF arrives as -1, which a signed comparison would let
    // into a u32. For the signed case above, i8 takes -128 to 127.
    return static_cast<unsigned long long>(v) < (1ULL << bits);
}

// Lowest byte first: 0x1234 in width 2 gives 34 12. Negative values come in as two's complement,
// so -2 as i16 gives FE FF.
void putLE(std::vector<uint8_t>& out, unsigned long long v, int width) {
    for (int i = 0; i < width; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

// Appends one field's bytes to out. The split is at the first '=', so a text value may contain
// more of them. A failing hex field may leave some bytes in out; parse then discards the whole
// reply. The error carries no line number, which parse puts in front.
bool parseField(const std::string& token, std::vector<uint8_t>& out, std::string& error) {
    size_t eq = token.find('=');
    if (eq == std::string::npos) {
        error = "field without '=': " + token;
        return false;
    }
    std::string kind = token.substr(0, eq), value = token.substr(eq + 1);
    if (kind == "str") {
        out.insert(out.end(), value.begin(), value.end());
        out.push_back(0);
        return true;
    }
    if (kind == "hex") {
        // An even length also keeps value[i + 1] in range in the loop below.
        if (value.size() % 2) {
            error = "odd number of hex digits: " + value;
            return false;
        }
        for (size_t i = 0; i < value.size(); i += 2) {
            // Both characters are checked first because stoi is more lenient: it would take "+f"
            // as 15.
            if (!std::isxdigit(static_cast<unsigned char>(value[i])) ||
                !std::isxdigit(static_cast<unsigned char>(value[i + 1]))) {
                error = "bad hex digits: " + value;
                return false;
            }
            out.push_back(uint8_t(std::stoi(value.substr(i, 2), nullptr, 16)));
        }
        return true;
    }
    static const struct {
        const char* name;
        int width;
        bool isSigned;
    } kinds[] = {{"u8", 1, false}, {"u16", 2, false}, {"u32", 4, false}, {"u64", 8, false},
                 {"i8", 1, true},  {"i16", 2, true},  {"i32", 4, true},  {"i64", 8, true}};
    for (const auto& k : kinds) {
        if (kind != k.name) continue;
        long long v = 0;
        if (!parseNumber(value, k.isSigned, v)) {
            error = "bad number: " + token;
            return false;
        }
        if (!fitsWidth(v, k.width, k.isSigned)) {
            error = "number out of range for " + kind + ": " + token;
            return false;
        }
        putLE(out, static_cast<unsigned long long>(v), k.width);
        return true;
    }
    error = "unknown field kind: " + kind;
    return false;
}

} // namespace

bool Scenario::parse(const std::string& text, std::string& error) {
    // Rules gather in locals and reach the members after the last line has passed, so a bad text
    // leaves the earlier rules in force.
    std::map<uint16_t, std::vector<Reply>> replies;
    std::vector<Reply> onOpen;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Blank and comment lines are counted too, so the number in an error matches the text.
        ++number;
        std::vector<std::string> t = tokenize(line);
        if (t.empty()) continue;
        std::string where = "line " + std::to_string(number) + ": ";
        // The size test comes first, as it guards the indexing of t[0] to t[3].
        if (t.size() < 4 || t[0] != "on" || t[2] != "->") {
            error = where + "expected 'on <id|open> -> <reply id> [field ...]'";
            return false;
        }
        long long on = 0, id = 0;
        bool isOpen = t[1] == "open";
        if ((!isOpen && (!parseNumber(t[1], false, on) || on > 0xFFFF)) || !parseNumber(t[3], false, id) ||
            id > 0xFFFF) {
            error = where + "bad message id";
            return false;
        }
        Reply reply;
        reply.id = uint16_t(id);
        for (size_t i = 4; i < t.size(); ++i) {
            if (!parseField(t[i], reply.payload, error)) {
                error = where + error;
                return false;
            }
        }
        // The limit applies to the encoded bytes of all fields together, including the NUL after
        // each str; exactly 16366 still passes.
        if (reply.payload.size() > 16366) {
            error = where + "payload too large";
            return false;
        }
        if (isOpen)
            onOpen.push_back(reply);
        else
            replies[uint16_t(on)].push_back(reply);
    }
    m_replies = std::move(replies);
    m_onOpen = std::move(onOpen);
    return true;
}

bool Scenario::load(const std::string& path, std::string& error) {
    std::ifstream f(path);
    if (!f) {
        error = "cannot read scenario " + path;
        return false;
    }
    std::stringstream all;
    all << f.rdbuf();
    return parse(all.str(), error);
}

// The pointer leads into m_replies, so it must not be kept across a later parse or load.
const std::vector<Reply>* Scenario::repliesTo(uint16_t id) const {
    auto it = m_replies.find(id);
    return it == m_replies.end() ? nullptr : &it->second;
}

// Counts rules, not ids: two lines for the same id count as 2.
size_t Scenario::ruleCount() const {
    size_t n = m_onOpen.size();
    for (const auto& e : m_replies) n += e.second.size();
    return n;
}

} // namespace gatewaysim
