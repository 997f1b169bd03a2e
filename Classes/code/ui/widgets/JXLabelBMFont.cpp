// The bitmap-font label's glyph spacing and wave layout.
#include "ui/widgets/JXLabelBMFont.h"

#include "engine/Director.h"
#include "engine/EngineLog.h"
#include "engine/assets/BMFontConfig.h"
#include "engine/widgets/Sprite.h"

namespace {
// Code points of UTF-8 text; a bad byte stands for itself.
std::u32string codePoints(const std::string& s)
{
    // The high bits of the lead byte choose the sequence length, and the mask 0x7F >> n strips
    // them. For the bytes C3 A9, n is 2, C3 & 1F gives 3, and (3 << 6) | 29 gives E9.
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = (unsigned char)s[i];
        int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
        // A sequence cut off by the end of the text is taken as a single byte, so the loop below
        // cannot read past the string.
        if (i + n > s.size())
            n = 1;
        char32_t cp = n == 1 ? c : (char32_t)(c & (0x7F >> n));
        for (int k = 1; k < n; ++k)
            cp = (cp << 6) | ((unsigned char)s[i + k] & 0x3F);
        out.push_back(cp);
        i += n;
    }
    return out;
}
} // namespace

JXLabelBMFont* JXLabelBMFont::create(const std::string& text, const std::string& fnt, float width,
                                     engine::TextHAlignment align, const engine::Point& imageOffset)
{
    JXLabelBMFont* l = new JXLabelBMFont();
    if (!l->initWithString(text, fnt, width < 0 ? 0 : width, align, imageOffset)) {
        delete l;
        return nullptr;
    }
    // The caller must retain the label or add it to a parent to keep it beyond the current
    // autorelease cycle.
    l->autorelease();
    return l;
}

void JXLabelBMFont::setWaveShow(int scalePercent, int rise, int spacing)
{
    m_wave = true;
    m_firstScale = scalePercent;
    m_waveOffset = (float)-rise;
    m_spacing = spacing;
    updateString(true);
}

void JXLabelBMFont::createFontChars()
{
    createFontCharsPV();
}

void JXLabelBMFont::createFontCharsPV()
{
    // The base class places the glyphs first; the loop below adds its offsets to those positions
    // and so has to come after.
    engine::LabelBMFont::createFontChars();
    if (m_config == nullptr)
        return;
    float csf = engine::Director::getInstance()->getContentScaleFactor();
    std::u32string cps = codePoints(m_string);
    int inLine = 0;
    int longest = 0;
    for (size_t i = 0; i < cps.size(); ++i) {
        if (cps[i] == U'\n') {
            // The per-line count restarts, but i still counts the newline, because i is also the
            // index given to glyphAt and decides odd and even.
            inLine = 0;
            continue;
        }
        if (m_config->glyph((unsigned)cps[i]) == nullptr) {
            engine::engineAssert(false, "FontDefinition could not be found!");
            continue;
        }
        engine::Sprite* g = glyphAt((int)i);
        if (g == nullptr)
            continue;
        // Counts placed glyphs only. With spacing 4 and content scale 2, the third glyph of a line
        // moves right by 3 * 4 / 2 = 6 points.
        ++inLine;
        longest = inLine > longest ? inLine : longest;
        // Each advance and the glyph's own place carry the extra spacing.
        g->setPositionX(g->getPositionX() + (float)(inLine * m_spacing) / csf);
        if (m_wave) {
            if (i % 2 == 1)
                g->setPositionY(g->getPositionY() + (float)(int)m_waveOffset / csf);
            // Applies to the very first code point of the text, not to the first of each line; 120
            // percent becomes a scale of 1.2.
            if (i == 0)
                g->setScale(m_firstScale / 100.0f);
        }
    }
    if (m_spacing != 0) {
        engine::Size s = getContentSize();
        // The line with the most placed glyphs decides the extra width, matching the shift its
        // last glyph received.
        s.width += (float)(longest * m_spacing) / csf;
        setContentSize(s);
    }
}
