#pragma once
// A bitmap font described by a text ".fnt" file: line height, the page
// image, and per-character rectangles, offsets and advances.
#include <map>
#include <string>

#include "engine/Ref.h"
#include "engine/Types.h"

namespace engine {

struct BMGlyph {
    unsigned id = 0;
    Rect rect;  // pixels in the page image
    int xOffset = 0, yOffset = 0, xAdvance = 0;
};

class BMFontConfig : public Ref {
public:
    // Cached by full path; null (logged) when the file is missing or broken.
    static BMFontConfig* getOrLoad(const std::string& fntFile);
    static void purgeCache();
    // Parses .fnt text; false with an error text on bad input.
    bool parse(const std::string& text, std::string& error);

    int getLineHeight() const { return m_lineHeight; }
    int getBase() const { return m_base; }
    const std::string& getPageFile() const { return m_pageFile; }  // as written in the file
    const std::string& getAtlasPath() const { return m_atlasPath; }  // resolved beside the .fnt
    const BMGlyph* glyph(unsigned id) const;
    int kerning(unsigned first, unsigned second) const;
    size_t glyphCount() const { return m_glyphs.size(); }

private:
    int m_lineHeight = 0, m_base = 0;
    std::string m_pageFile, m_atlasPath;
    std::map<unsigned, BMGlyph> m_glyphs;
    std::map<std::pair<unsigned, unsigned>, int> m_kerning;
};

// Splits UTF-8 into code points; a broken sequence yields U+FFFD per byte.
std::u32string utf8ToCodePoints(const std::string& s);

}  // namespace engine
