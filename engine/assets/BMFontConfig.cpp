// The ".fnt" parser for bitmap fonts and the cache of parsed fonts by file, purged on
// a memory warning.
#include "engine/assets/BMFontConfig.h"

#include <cstdlib>
#include <sstream>

#include "engine/CacheHooks.h"
#include "engine/EngineLog.h"
#include "engine/FileUtils.h"

namespace engine {
namespace {
// The initializer runs once, on first use, so the purge hook is registered a single time. The map
// is allocated and not destroyed at exit, so it stays usable during shutdown.
std::map<std::string, BMFontConfig*>& cache() {
    static std::map<std::string, BMFontConfig*>* c = [] {
        auto* m = new std::map<std::string, BMFontConfig*>();
        addPurgeHook([] { BMFontConfig::purgeCache(); });
        return m;
    }();
    return *c;
}

// key=value pairs after the line's tag; values may be quoted.
std::map<std::string, std::string> fields(const std::string& line, size_t from) {
    std::map<std::string, std::string> f;
    size_t i = from, n = line.size();
    while (i < n) {
        while (i < n && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        size_t k = i;
        while (i < n && line[i] != '=' && line[i] != ' ' && line[i] != '\t') ++i;
        std::string key = line.substr(k, i - k);
        // A word without "=" is dropped, and scanning goes on after it.
        if (i >= n || line[i] != '=') continue;
        ++i;
        std::string val;
        if (i < n && line[i] == '"') {
            // Quoted values may contain spaces. If the closing quote is missing, the rest of the
            // line is the value, and i moves past n, which ends the loop.
            size_t e = line.find('"', i + 1);
            if (e == std::string::npos) e = n;
            val = line.substr(i + 1, e - i - 1);
            i = e + 1;
        } else {
            size_t v = i;
            while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
            val = line.substr(v, i - v);
        }
        f[key] = val;
    }
    return f;
}

// Writes out only on success, so a caller's default survives a missing or bad field. The whole
// value must be a number: "12px" is refused. Values too large for long are capped by strtol and
// then fail the range check.
bool toInt(const std::map<std::string, std::string>& f, const char* key, long lo, long hi, long& out) {
    auto it = f.find(key);
    if (it == f.end() || it->second.empty()) return false;
    char* end = nullptr;
    long v = strtol(it->second.c_str(), &end, 10);
    if (*end != '\0' || v < lo || v > hi) return false;
    out = v;
    return true;
}
}  // namespace

// Decodes UTF-8, putting U+FFFD for a byte that starts no complete sequence and moving on by one
// byte, so decoding picks up again at the next good character.
std::u32string utf8ToCodePoints(const std::string& s) {
    std::u32string out;
    size_t i = 0, n = s.size();
    while (i < n) {
        unsigned char c = (unsigned char)s[i];
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + (size_t)len > n) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // Strips the length bits from the lead byte. For C3 A9 the mask is 1F, leaving 3, and the
        // loop below makes (3 << 6) | 29 hex = E9.
        char32_t cp = len == 1 ? c : (c & (0x7F >> len));
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            unsigned char cc = (unsigned char)s[i + (size_t)k];
            if ((cc >> 6) != 2) ok = false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += (size_t)len;
    }
    return out;
}

// Handles each line by its tag and ignores unknown tags. The trailing space in the tags matters:
// it keeps "chars " and "kernings " lines from matching. On failure the object may be partly
// filled, so getOrLoad() throws it away.
bool BMFontConfig::parse(const std::string& text, std::string& error) {
    std::istringstream in(text);
    std::string line;
    bool haveCommon = false;
    constexpr long kMax = 1 << 16;
    while (std::getline(in, line)) {
        if (line.compare(0, 7, "common ") == 0) {
            auto f = fields(line, 7);
            long lh, base = 0;
            if (!toInt(f, "lineHeight", 1, kMax, lh)) {
                error = "fnt: bad lineHeight";
                return false;
            }
            // The result is ignored on purpose, since base is optional and stays 0.
            toInt(f, "base", -kMax, kMax, base);
            m_lineHeight = (int)lh;
            m_base = (int)base;
            haveCommon = true;
        } else if (line.compare(0, 5, "page ") == 0) {
            auto f = fields(line, 5);
            long id;
            if (!toInt(f, "id", 0, kMax, id)) {
                error = "fnt: bad page id";
                return false;
            }
            // Only the first page is used. A missing file name leaves an empty string, which the
            // check at the end reports.
            if (id == 0) m_pageFile = f["file"];
        } else if (line.compare(0, 5, "char ") == 0) {
            auto f = fields(line, 5);
            long id, x, y, w, h, xo, yo, xa;
            if (!toInt(f, "id", 0, 0x10FFFF, id) || !toInt(f, "x", 0, kMax, x) || !toInt(f, "y", 0, kMax, y) ||
                !toInt(f, "width", 0, kMax, w) || !toInt(f, "height", 0, kMax, h) ||
                !toInt(f, "xoffset", -kMax, kMax, xo) || !toInt(f, "yoffset", -kMax, kMax, yo) ||
                !toInt(f, "xadvance", -kMax, kMax, xa)) {
                error = "fnt: bad char line: " + line.substr(0, 80);
                return false;
            }
            BMGlyph g;
            g.id = (unsigned)id;
            g.rect = Rect((float)x, (float)y, (float)w, (float)h);
            g.xOffset = (int)xo;
            g.yOffset = (int)yo;
            g.xAdvance = (int)xa;
            // If an id occurs twice, the later line wins.
            m_glyphs[g.id] = g;
        } else if (line.compare(0, 8, "kerning ") == 0) {
            // A bad kerning line is skipped, whereas a bad char line fails the whole font.
            auto f = fields(line, 8);
            long a, b, amount;
            if (toInt(f, "first", 0, 0x10FFFF, a) && toInt(f, "second", 0, 0x10FFFF, b) &&
                toInt(f, "amount", -kMax, kMax, amount))
                m_kerning[{(unsigned)a, (unsigned)b}] = (int)amount;
        }
    }
    if (!haveCommon) {
        error = "fnt: no common line";
        return false;
    }
    if (m_pageFile.empty()) {
        error = "fnt: no page file";
        return false;
    }
    return true;
}

// Returns the config the cache holds, without an extra retain, so a caller that keeps it past a
// purge needs its own reference. The key is the resolved path, so different names for one file
// share a config. Failures aren't stored, and the next call tries again.
BMFontConfig* BMFontConfig::getOrLoad(const std::string& fntFile) {
    std::string full = FileUtils::getInstance()->fullPathForFilename(fntFile);
    auto it = cache().find(full);
    if (it != cache().end()) return it->second;
    std::string text = FileUtils::getInstance()->getStringFromFile(full);
    if (text.empty()) {
        engineLog("BMFont: cannot read %s", fntFile.c_str());
        return nullptr;
    }
    auto* cfg = new BMFontConfig();
    std::string err;
    if (!cfg->parse(text, err)) {
        engineLog("BMFont: %s: %s", fntFile.c_str(), err.c_str());
        delete cfg;
        return nullptr;
    }
    // The page file is looked up beside the font file: "fonts/a.fnt" with page "a.png" gives
    // "fonts/a.png".
    size_t slash = fntFile.rfind('/');
    cfg->m_atlasPath = (slash == std::string::npos ? "" : fntFile.substr(0, slash + 1)) + cfg->m_pageFile;
    cache()[full] = cfg;
    return cfg;
}

// Gives up the cache's references; configs retained elsewhere live on, and the next getOrLoad()
// parses the file again.
void BMFontConfig::purgeCache() {
    for (auto& kv : cache()) kv.second->release();
    cache().clear();
}

// The pointer leads into this config and is valid only while the config lives; null means that the
// font lacks the character.
const BMGlyph* BMFontConfig::glyph(unsigned id) const {
    auto it = m_glyphs.find(id);
    return it == m_glyphs.end() ? nullptr : &it->second;
}

// The order of the pair counts, so (A, V) and (V, A) are separate entries. A pair without an entry
// gives 0.
int BMFontConfig::kerning(unsigned a, unsigned b) const {
    auto it = m_kerning.find({a, b});
    return it == m_kerning.end() ? 0 : it->second;
}

}  // namespace engine
