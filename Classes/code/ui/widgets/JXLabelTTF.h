/*
 * Declares a label that makes its outline by stamping its own text in a ring into a render texture
 * kept as a child. setStroke remembers width and colour and rebuilds that texture; setString uses
 * the remembered pair to redraw it for new text, and setOpacity passes the opacity on to it.
 */
#pragma once
// A TrueType label with an outline stroke drawn into a render texture behind it.
#include <string>

#include "engine/widgets/Label.h"
#include "ui/widgets/NodeCommonAttr.h"

namespace engine {
class RenderTexture;
}

class JXLabelTTF : public engine::LabelTTF, public NodeCommonAttr {
public:
    static JXLabelTTF* create(const std::string& text, const std::string& font, float size);
    static JXLabelTTF* create(const std::string& text, const std::string& font, float size, const engine::Size& dims,
                              engine::TextHAlignment h, engine::TextVAlignment v);

    void setStroke(float width, const engine::Color3B& colour);
    // Uses the colour last stored, which is black until one is given.
    void setStroke(float width) { setStroke(width, m_strokeColour); }
    void setString(const std::string& text) override;
    void setOpacity(uint8_t o) override;

    float getStrokeWidth() const { return m_strokeWidth; }
    const engine::Color3B& getStrokeColour() const { return m_strokeColour; }
    engine::RenderTexture* getStrokeTexture() const { return m_stroke; }

private:
    float m_strokeWidth = 0;
    engine::Color3B m_strokeColour{0, 0, 0};
    engine::RenderTexture* m_stroke = nullptr; // a child while it exists
};
