// UTF-8 and UTF-16 conversion with each malformed sequence replaced, one code point at
// a time.
#include "jni/bridge/Utf16Text.h"

namespace kelmjni {
namespace {

// Both directions work through single code points: decodeOne reads one from UTF-8 and utf8ToUtf16
// stores it as one or two units, while utf16ToUtf8 joins the units and appendUtf8 writes the
// bytes. Bad input does not stop a conversion: this character takes its place and the caller gets
// no other sign of it.
const char32_t kReplacement = 0xFFFD;

// Decodes one code point at s[i], advancing i; malformed input consumes one byte.
char32_t decodeOne(const std::string& s, size_t& i) {
    const unsigned char lead = static_cast<unsigned char>(s[i]);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    size_t extra = 0;
    char32_t cp = 0;
    // The smallest value that needs this many bytes. C0 80 decodes to 0, below 0x80, and is
    // refused as overlong.
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1; cp = lead & 0x1F; minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2; cp = lead & 0x0F; minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3; cp = lead & 0x07; minimum = 0x10000;
    } else {
        ++i;
        return kReplacement;
    }
    // The last continuation byte is at i + extra and must exist. With E2 82 at the end of the
    // text, E2 is replaced here and the stray 82 on the next call.
    if (i + extra >= s.size()) {
        ++i;
        return kReplacement;
    }
    for (size_t k = 1; k <= extra; ++k) {
        const unsigned char c = static_cast<unsigned char>(s[i + k]);
        if ((c & 0xC0) != 0x80) {
            // Skipping the lead byte alone keeps what follows: C3 41 gives U+FFFD and then "A".
            ++i;
            return kReplacement;
        }
        cp = (cp << 6) | (c & 0x3F);
    }
    // Advancing before the range check means an overlong form or encoded surrogate is consumed
    // whole and gives one U+FFFD.
    i += extra + 1;
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        return kReplacement;
    }
    return cp;
}

// Six bits go into each continuation byte and the rest into the lead: U+20AC becomes E2 82 AC.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

std::u16string utf8ToUtf16(const std::string& utf8) {
    std::u16string out;
    // There are never more units than bytes, as even four bytes give just two units.
    out.reserve(utf8.size());
    size_t i = 0;
    while (i < utf8.size()) {
        const char32_t cp = decodeOne(utf8, i);
        if (cp >= 0x10000) {
            // U+1F600 leaves 0xF600 here: the top ten bits give D83D, the low ten DE00.
            const char32_t v = cp - 0x10000;
            out += static_cast<char16_t>(0xD800 + (v >> 10));
            out += static_cast<char16_t>(0xDC00 + (v & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

std::string utf16ToUtf8(const std::u16string& utf16) {
    std::string out;
    out.reserve(utf16.size());
    for (size_t i = 0; i < utf16.size(); ++i) {
        const char16_t u = utf16[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
            utf16[i + 1] <= 0xDFFF) {
            appendUtf8(out, 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) +
                                (utf16[i + 1] - 0xDC00));
            // The low half was used with this unit, so it must not be read again as unpaired.
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            appendUtf8(out, kReplacement);
        } else {
            appendUtf8(out, u);
        }
    }
    return out;
}

}  // namespace kelmjni
