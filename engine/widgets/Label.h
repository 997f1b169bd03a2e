#pragma once
// Text labels with a deterministic font model, so layouts are stable:
//   TrueType: each code point below U+0080 advances 0.5 x size, any other
//   (CJK and the like) 1.0 x size; a line is `size` high. With a width set,
//   lines wrap at the last space that fits (or mid-word when none does).
//   Content size is the dimensions when set, else the text's extent.
//   Bitmap font: the .fnt file's glyph rectangles, offsets, advances and
//   kerning; one glyph sprite per character, tagged by its index.
#include <string>
#include <vector>

#include "engine/widgets/Sprite.h"

namespace engine {

class BMFontConfig;

enum class TextHAlignment { LEFT = 0, CENTER = 1, RIGHT = 2 };
enum class TextVAlignment { TOP = 0, CENTER = 1, BOTTOM = 2 };

class LabelTTF : public Sprite {
public:
    static LabelTTF* create(const std::string& text, const std::string& font, float size);
    static LabelTTF* create(const std::string& text, const std::string& font, float size, const Size& dims,
                            TextHAlignment h, TextVAlignment v = TextVAlignment::TOP);
    bool initWithString(const std::string& text, const std::string& font, float size, const Size& dims,
                        TextHAlignment h, TextVAlignment v);

    virtual void setString(const std::string& text);
    const std::string& getString() const { return m_string; }
    void setFontName(const std::string& f);
    const std::string& getFontName() const { return m_fontName; }
    void setFontSize(float s);
    float getFontSize() const { return m_fontSize; }
    void setDimensions(const Size& d);
    const Size& getDimensions() const { return m_dimensions; }
    void setHorizontalAlignment(TextHAlignment a);
    TextHAlignment getHorizontalAlignment() const { return m_hAlign; }
    void setVerticalAlignment(TextVAlignment a);
    TextVAlignment getVerticalAlignment() const { return m_vAlign; }
    // The laid-out lines (after wrapping) and their widths.
    const std::vector<std::string>& getLines() const { return m_lines; }
    const std::vector<float>& getLineWidths() const { return m_lineWidths; }
    // The advance of one code point under the model.
    static float advanceOf(char32_t cp, float size) { return cp < 0x80 ? 0.5f * size : size; }
    static float measure(const std::string& text, float size);

protected:
    virtual void updateTexture();

    std::string m_string, m_fontName;
    float m_fontSize = 12;
    Size m_dimensions;
    TextHAlignment m_hAlign = TextHAlignment::LEFT;
    TextVAlignment m_vAlign = TextVAlignment::TOP;
    std::vector<std::string> m_lines;
    std::vector<float> m_lineWidths;
};

class LabelBMFont : public Node {
public:
    // Null (logged) when the font file or its page image cannot be loaded.
    static LabelBMFont* create(const std::string& text, const std::string& fnt, float width = 0,
                               TextHAlignment align = TextHAlignment::LEFT, const Point& imageOffset = Point());
    ~LabelBMFont() override;
    bool initWithString(const std::string& text, const std::string& fnt, float width, TextHAlignment align,
                        const Point& imageOffset);

    virtual void setString(const std::string& text);
    // Rebuilds the glyphs; keeps `fromUpdate` for subclasses that lay out again.
    virtual void updateString(bool fromUpdate);
    const std::string& getString() const { return m_string; }
    void setWidth(float w);
    void setAlignment(TextHAlignment a);
    BMFontConfig* getConfiguration() const { return m_config; }
    Texture2D* getTexture() const { return m_texture; }
    // The glyph sprite of character index i, or null.
    Sprite* glyphAt(int i) const;
    void setColor(const Color3B& c) override;
    void setOpacity(uint8_t o) override;

protected:
    // Places one glyph sprite per character and sets the content size.
    virtual void createFontChars();

    BMFontConfig* m_config = nullptr;
    Texture2D* m_texture = nullptr;
    std::string m_string;
    float m_width = 0;
    TextHAlignment m_align = TextHAlignment::LEFT;
    Point m_imageOffset;
};

}  // namespace engine
