// TrueType and bitmap-font labels: measuring and wrapping text with the fixed font
// model, and laying out glyph sprites.
#include "engine/widgets/Label.h"

#include <cmath>

#include "engine/Director.h"
#include "engine/EngineLog.h"
#include "engine/assets/BMFontConfig.h"
#include "engine/assets/Texture.h"

namespace engine {
namespace {
// Encodes the half-open range [from, to), so from == to gives an empty string. The lead byte
// carries the length and the top bits, and each following byte six more bits: U+00E9 becomes C3
// A9, and U+20AC becomes E2 82 AC.
std::string encodeUtf8(const std::u32string& cps, size_t from, size_t to) {
    std::string s;
    for (size_t i = from; i < to; ++i) {
        char32_t c = cps[i];
        if (c < 0x80) {
            s += (char)c;
        } else if (c < 0x800) {
            s += (char)(0xC0 | (c >> 6));
            s += (char)(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            s += (char)(0xE0 | (c >> 12));
            s += (char)(0x80 | ((c >> 6) & 0x3F));
            s += (char)(0x80 | (c & 0x3F));
        } else {
            s += (char)(0xF0 | (c >> 18));
            s += (char)(0x80 | ((c >> 12) & 0x3F));
            s += (char)(0x80 | ((c >> 6) & 0x3F));
            s += (char)(0x80 | (c & 0x3F));
        }
    }
    return s;
}
}  // namespace

// --- TrueType

LabelTTF* LabelTTF::create(const std::string& text, const std::string& font, float size) {
    return create(text, font, size, Size(), TextHAlignment::LEFT, TextVAlignment::TOP);
}

LabelTTF* LabelTTF::create(const std::string& text, const std::string& font, float size, const Size& dims,
                           TextHAlignment h, TextVAlignment v) {
    auto* l = new LabelTTF();
    if (!l->initWithString(text, font, size, dims, h, v)) {
        delete l;
        return nullptr;
    }
    l->autorelease();
    return l;
}

bool LabelTTF::initWithString(const std::string& text, const std::string& font, float size, const Size& dims,
                              TextHAlignment h, TextVAlignment v) {
    if (!Sprite::init()) return false;
    m_fontName = font;
    // A negative size becomes 0, so advances and line heights cannot turn negative.
    m_fontSize = size > 0 ? size : 0;
    m_dimensions = dims;
    m_hAlign = h;
    m_vAlign = v;
    m_string = text;
    updateTexture();
    return true;
}

// Treats the text as a single line without wrapping; a newline adds the advance of any other code
// point below 0x80. "abc" at size 20 gives 30.
float LabelTTF::measure(const std::string& text, float size) {
    float w = 0;
    for (char32_t c : utf8ToCodePoints(text)) w += advanceOf(c, size);
    return w;
}

void LabelTTF::setString(const std::string& text) {
    // Skips the rebuild for equal text. ControlButton::needsLayout sets the title on each layout,
    // so this spares it a new texture when the title has not changed.
    if (text == m_string) return;
    m_string = text;
    updateTexture();
}

void LabelTTF::setFontName(const std::string& f) {
    m_fontName = f;
    updateTexture();
}

void LabelTTF::setFontSize(float s) {
    m_fontSize = s > 0 ? s : 0;
    updateTexture();
}

void LabelTTF::setDimensions(const Size& d) {
    m_dimensions = d;
    updateTexture();
}

void LabelTTF::setHorizontalAlignment(TextHAlignment a) {
    m_hAlign = a;
    updateTexture();
}

void LabelTTF::setVerticalAlignment(TextVAlignment a) {
    m_vAlign = a;
    updateTexture();
}

// Each round of the outer loop cuts one line from [start, end) and continues at next. At size 20
// and width 70, "hello world" overflows at the first 'o' of "world", falls back to the space and
// gives "hello" and "world", each 50 wide.
void LabelTTF::updateTexture() {
    m_lines.clear();
    m_lineWidths.clear();
    std::u32string cps = utf8ToCodePoints(m_string);
    // A width of 0 or less turns wrapping off, leaving newlines as the only breaks.
    float maxW = m_dimensions.width > 0 ? m_dimensions.width : 0;
    size_t start = 0;
    while (start <= cps.size()) {
        size_t end = start;
        float w = 0;
        size_t lastSpace = std::u32string::npos;
        float widthAtSpace = 0;
        while (end < cps.size() && cps[end] != U'\n') {
            float a = advanceOf(cps[end], m_fontSize);
            // The end > start test lets each line take at least one character. Without it, a
            // character wider than maxW would never fit and the loop would make empty lines
            // forever.
            if (maxW > 0 && w + a > maxW && end > start) break;
            if (cps[end] == U' ') {
                lastSpace = end;
                // Records the width before the space is added, because the space is dropped if the
                // line wraps there.
                widthAtSpace = w;
            }
            w += a;
            ++end;
        }
        size_t next = end;
        // A space at the very start of the line does not count as a wrap point, as cutting there
        // would give an empty line. The line is then broken in mid-word at end, and no character
        // is lost.
        if (end < cps.size() && cps[end] != U'\n' && lastSpace != std::u32string::npos && lastSpace > start) {
            end = lastSpace;  // wrap at the space; it is dropped
            w = widthAtSpace;
            next = lastSpace + 1;
        } else if (end < cps.size() && cps[end] == U'\n') {
            next = end + 1;
        }
        m_lines.push_back(encodeUtf8(cps, start, end));
        m_lineWidths.push_back(w);
        // Empty text also ends here after adding one empty line, so it still has the height of a
        // line.
        if (end >= cps.size()) break;
        start = next;
        if (start == cps.size()) {  // a trailing newline makes one empty line
            m_lines.emplace_back();
            m_lineWidths.push_back(0);
            break;
        }
    }
    float textW = 0;
    for (float w : m_lineWidths) textW = std::fmax(textW, w);
    float textH = m_fontSize * (float)m_lines.size();
    Size size(m_dimensions.width > 0 ? m_dimensions.width : textW,
              m_dimensions.height > 0 ? m_dimensions.height : textH);
    float csf = Director::getInstance()->getContentScaleFactor();
    // The texture is sized in pixels and rounded up to whole ones, while the rectangle below stays
    // in points: a width of 45 at scale 1.5 is 67.5 and gives 68 pixels.
    Texture2D* tex = Texture2D::createWithSize((unsigned)std::ceil(size.width * csf),
                                               (unsigned)std::ceil(size.height * csf), "label:" + m_string);
    setTexture(tex);
    setTextureRect(Rect(0, 0, size.width, size.height));
}

// --- bitmap font

LabelBMFont* LabelBMFont::create(const std::string& text, const std::string& fnt, float width, TextHAlignment align,
                                 const Point& imageOffset) {
    auto* l = new LabelBMFont();
    if (!l->initWithString(text, fnt, width, align, imageOffset)) {
        delete l;
        return nullptr;
    }
    l->autorelease();
    return l;
}

LabelBMFont::~LabelBMFont() {
    safeRelease(m_config);
    safeRelease(m_texture);
}

bool LabelBMFont::initWithString(const std::string& text, const std::string& fnt, float width, TextHAlignment align,
                                 const Point& imageOffset) {
    BMFontConfig* cfg = BMFontConfig::getOrLoad(fnt);
    // The font and its page are both obtained before any member changes, so a failed call leaves
    // the label as it was.
    if (!cfg) return false;
    Texture2D* tex = TextureCache::getInstance()->addImage(cfg->getAtlasPath());
    if (!tex) {
        engineLog("BMFont: cannot load page %s of %s", cfg->getAtlasPath().c_str(), fnt.c_str());
        return false;
    }
    assignRef(m_config, cfg);
    assignRef(m_texture, tex);
    m_width = width;
    m_align = align;
    m_imageOffset = imageOffset;
    setAnchorPoint(Point(0.5f, 0.5f));
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    m_string = text;
    // Comes last because createFontChars reads the config, texture, width, alignment and offset
    // set above.
    updateString(false);
    return true;
}

void LabelBMFont::setString(const std::string& text) {
    m_string = text;
    updateString(false);
}

void LabelBMFont::updateString(bool) { createFontChars(); }

void LabelBMFont::setWidth(float w) {
    m_width = w;
    updateString(false);
}

void LabelBMFont::setAlignment(TextHAlignment a) {
    m_align = a;
    updateString(false);
}

// Tags are character indices into the whole text, newlines included. Newlines and characters
// missing from the font get no sprite of their own, and a sprite left over from a longer text is
// still returned although hidden.
Sprite* LabelBMFont::glyphAt(int i) const { return dynamic_cast<Sprite*>(getChildByTag(i)); }

void LabelBMFont::setColor(const Color3B& c) { Node::setColor(c); }
void LabelBMFont::setOpacity(uint8_t o) { Node::setOpacity(o); }

void LabelBMFont::createFontChars() {
    std::u32string cps = utf8ToCodePoints(m_string);
    float csf = Director::getInstance()->getContentScaleFactor();
    // Font metrics are in atlas pixels; dividing by the content scale factor turns them into
    // points, here and for each value below.
    float lineH = (float)m_config->getLineHeight() / csf;
    // Pass 1: pen positions per character, breaking at newlines and the width.
    struct Placed {
        int index;
        const BMGlyph* g;
        float x;
        int line;
    };
    std::vector<Placed> placed;
    // Starts with one line, so empty text still gets the height of one.
    std::vector<float> lineWidths(1, 0);
    float pen = 0;
    int line = 0;
    unsigned prev = 0;
    for (size_t i = 0; i < cps.size(); ++i) {
        unsigned c = (unsigned)cps[i];
        if (c == '\n') {
            ++line;
            lineWidths.push_back(0);
            pen = 0;
            // Clears the previous character so that no kerning is applied across a newline.
            prev = 0;
            continue;
        }
        const BMGlyph* g = m_config->glyph(c);
        if (!g) {
            engineLog("LabelBMFont: character %u not in the font", c);
            // A missing character takes no space and leaves prev alone, so its neighbours are
            // kerned against each other.
            continue;
        }
        float adv = (float)(g->xAdvance + m_config->kerning(prev, c)) / csf;
        // Breaks before the character that would overflow, wherever it falls in a word. The pen >
        // 0 test keeps a glyph wider than the width on its own line instead of adding empty lines.
        if (m_width > 0 && pen > 0 && pen + adv > m_width) {
            ++line;
            lineWidths.push_back(0);
            pen = 0;
        }
        // The kerning shifts this glyph as well as the pen after it: an advance of 20 with kerning
        // -2 at scale 2 draws the glyph 1 point to the left and moves the pen by 9.
        placed.push_back({(int)i, g, pen + (float)m_config->kerning(prev, c) / csf, line});
        pen += adv;
        lineWidths[(size_t)line] = pen;
        prev = c;
    }
    float maxW = 0;
    for (float w : lineWidths) maxW = std::fmax(maxW, w);
    float boxW = m_width > 0 ? m_width : maxW;
    int lines = (int)lineWidths.size();
    // Pass 2: glyph sprites, reused by tag; extra ones from a longer text are hidden.
    for (Node* c : m_children) c->setVisible(false);
    for (auto& p : placed) {
        float lw = lineWidths[(size_t)p.line];
        // In a box 100 wide, a line of 60 is shifted by 20 when centered and by 40 when
        // right-aligned.
        float shift = m_align == TextHAlignment::CENTER ? (boxW - lw) / 2
                      : m_align == TextHAlignment::RIGHT ? boxW - lw
                                                          : 0;
        Rect r(p.g->rect.origin.x / csf + m_imageOffset.x, p.g->rect.origin.y / csf + m_imageOffset.y,
               p.g->rect.size.width / csf, p.g->rect.size.height / csf);
        Sprite* s = glyphAt(p.index);
        if (!s) {
            s = Sprite::createWithTexture(m_texture, r);
            addChild(s, 0, p.index);
        } else {
            s->setTextureRect(r);
            s->setVisible(true);
        }
        // y grows upward, so the first line has the highest top: with two lines of height 20 the
        // tops are at 40 and 20. The glyph's yOffset is then counted down from there, and half its
        // size is added or taken to reach its center.
        float top = lineH * (float)(lines - p.line);
        s->setPosition(p.x + shift + (float)p.g->xOffset / csf + r.size.width / 2,
                       top - (float)p.g->yOffset / csf - r.size.height / 2);
        // Brings new and reused sprites to the label's present opacity and color, whatever they
        // held before.
        s->updateDisplayedOpacity(m_displayedOpacity);
        s->updateDisplayedColor(m_displayedColor);
    }
    setContentSize(Size(boxW, lineH * (float)lines));
}

}  // namespace engine
