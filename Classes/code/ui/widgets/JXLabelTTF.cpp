// The TrueType label's outline stroke, drawn into a render texture behind the text.
#include "ui/widgets/JXLabelTTF.h"

#include <cmath>

#include "engine/EngineLog.h"
#include "engine/assets/Texture.h"
#include "engine/render/RenderTexture.h"

JXLabelTTF* JXLabelTTF::create(const std::string& text, const std::string& font, float size)
{
    return create(text, font, size, engine::Size(), engine::TextHAlignment::CENTER, engine::TextVAlignment::TOP);
}

JXLabelTTF* JXLabelTTF::create(const std::string& text, const std::string& font, float size,
                               const engine::Size& dims, engine::TextHAlignment h, engine::TextVAlignment v)
{
    JXLabelTTF* l = new JXLabelTTF();
    if (!l->initWithString(text, font, size, dims, h, v)) {
        delete l;
        return nullptr;
    }
    l->autorelease();
    return l;
}

void JXLabelTTF::setStroke(float width, const engine::Color3B& colour)
{
    // The old outline goes first: visit() below also draws children, so it would otherwise be
    // stamped into the new texture.
    if (m_stroke != nullptr) {
        removeChild(m_stroke, true);
        m_stroke = nullptr;
    }
    if (getTexture() == nullptr)
        return;
    m_strokeWidth = width;
    m_strokeColour = colour;
    engine::Size ts = getTexture()->getContentSize();
    float w = ts.width, h = ts.height;
    // Leaves a margin of one stroke width on every side: a 100 by 30 text with stroke 2 gets a 104
    // by 34 texture.
    engine::RenderTexture* rt = engine::RenderTexture::create((int)(w + 2 * width), (int)(h + 2 * width));
    if (rt == nullptr) {
        engine::engineLog("JXLabelTTF: no render texture for the stroke");
        return;
    }
    rt->setScaleX(getScaleX());
    rt->setScaleY(getScaleY());
    // The label itself serves as the stamp, so its position, colour, corner colours and blend are
    // saved here and put back after rt->end().
    engine::Point anchor = getAnchorPoint(), pos = getPosition();
    engine::Color3B colourKept = getColor();
    engine::Color4B corners[4];
    for (int i = 0; i < 4; ++i)
        corners[i] = getQuadColor(i);
    engine::BlendFunc blendKept = getBlendFunc();
    engine::LabelTTF::setColor(colour);
    for (int i = 0; i < 4; ++i)
        setQuadColor(i, engine::Color4B(colour.r, colour.g, colour.b, 125));
    setBlendFunc(engine::BlendFunc{engine::blend::ONE, engine::blend::ONE});
    // Places the anchor so that the text is centred in the texture. With w 100, width 2 and anchor
    // x 0, c.x is 50 + 2 - 50 = 2, exactly the left margin.
    engine::Point c(w * 0.5f + width + w * (anchor.x - 0.5f), h * 0.5f + width + h * (anchor.y - 0.5f));
    rt->begin();
    // Stamps 24 copies, one every 15 degrees, on a circle whose radius is the stroke width.
    for (int a = 0; a < 360; a += 15) {
        float r = (float)a * 3.14159265f / 180.0f;
        // The qualified call runs the Node version directly, bypassing any override of
        // setPosition.
        engine::Node::setPosition(engine::Point(c.x + std::sin(r) * width, c.y + std::cos(r) * width));
        engine::LabelTTF::visit();
    }
    rt->end();
    setAnchorPoint(anchor);
    engine::Node::setPosition(pos);
    engine::LabelTTF::setColor(colourKept);
    for (int i = 0; i < 4; ++i)
        setQuadColor(i, corners[i]);
    setBlendFunc(blendKept);
    rt->setPosition(engine::Point(w * 0.5f, h * 0.5f));
    // The negative order draws the outline before the label's own text, and so behind it.
    addChild(rt, -1);
    m_stroke = rt;
}

void JXLabelTTF::setString(const std::string& text)
{
    engine::LabelTTF::setString(text);
    // The outline is a picture of the old text and must be redrawn; a width of 0 means no stroke
    // was asked for.
    if (m_strokeWidth > 0)
        setStroke(m_strokeWidth, m_strokeColour);
}

void JXLabelTTF::setOpacity(uint8_t o)
{
    engine::LabelTTF::setOpacity(o);
    // The outline is drawn by the render texture's own sprite, so the opacity is handed to it
    // separately.
    if (m_stroke != nullptr && m_stroke->getSprite() != nullptr)
        m_stroke->getSprite()->setOpacity(o);
}
