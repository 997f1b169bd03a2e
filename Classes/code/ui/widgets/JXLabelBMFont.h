#pragma once
// A bitmap-font label with extra glyph spacing and a wave layout (odd glyphs
// raised, the first glyph enlarged).
#include <string>

#include "engine/widgets/Label.h"
#include "ui/widgets/NodeCommonAttr.h"

class JXLabelBMFont : public engine::LabelBMFont, public NodeCommonAttr {
public:
    static JXLabelBMFont* create(const std::string& text, const std::string& fnt, float width,
                                 engine::TextHAlignment align, const engine::Point& imageOffset);
    void setWaveShow(int scalePercent, int rise, int spacing);
    bool isWaveShow() const { return m_wave; }

protected:
    void createFontChars() override;
    void createFontCharsPV();

private:
    bool m_wave = false;
    int m_firstScale = 120;
    float m_waveOffset = -10.0f;
    int m_spacing = 0;
};
