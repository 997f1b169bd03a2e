#pragma once
// A textured quad. Content size is the frame's untrimmed size; the four
// corner colours follow the displayed colour and opacity (premultiplied
// when opacity modifies RGB, the default for sprites).
#include <string>
#include <vector>

#include "engine/Node.h"

namespace engine {

class Texture2D;
class SpriteFrame;

class Sprite : public Node {
public:
    static Sprite* create();
    // Null when the image cannot be loaded.
    static Sprite* create(const std::string& file);
    static Sprite* create(const std::string& file, const Rect& rect);
    static Sprite* createWithTexture(Texture2D* tex);
    static Sprite* createWithTexture(Texture2D* tex, const Rect& rect);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    // Null (logged "Invalid spriteFrameName: <name>") when the cache lacks it.
    static Sprite* createWithSpriteFrameName(const std::string& name);
    ~Sprite() override;

    bool init() override;
    virtual bool initWithTexture(Texture2D* tex, const Rect& rect, bool rotated);
    bool initWithTexture(Texture2D* tex);
    bool initWithTexture(Texture2D* tex, const Rect& rect) { return initWithTexture(tex, rect, false); }
    virtual bool initWithSpriteFrame(SpriteFrame* frame);
    bool initWithFile(const std::string& file);

    virtual void setTexture(Texture2D* tex);
    Texture2D* getTexture() const { return m_texture; }
    virtual void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmed);
    void setTextureRect(const Rect& rect) { setTextureRect(rect, false, rect.size); }
    const Rect& getTextureRect() const { return m_rect; }
    bool isTextureRectRotated() const { return m_rectRotated; }
    virtual void setDisplayFrame(SpriteFrame* frame);
    bool isFrameDisplayed(SpriteFrame* frame) const;
    // The frame now shown (autoreleased copy of the rectangle and texture).
    SpriteFrame* displayFrame() const;
    const Point& getOffsetPosition() const { return m_offsetPosition; }

    void setFlipX(bool f);
    void setFlipY(bool f);
    bool isFlipX() const { return m_flipX; }
    bool isFlipY() const { return m_flipY; }

    const BlendFunc& getBlendFunc() const { return m_blendFunc; }
    void setBlendFunc(const BlendFunc& b) { m_blendFunc = b; }

    // Corner colours: 0 bottom-left, 1 bottom-right, 2 top-left, 3 top-right.
    const Color4B& getQuadColor(int corner) const { return m_quadColors[corner & 3]; }
    void setQuadColor(int corner, const Color4B& c) { m_quadColors[corner & 3] = c; }
    bool isDirty() const { return m_dirty; }
    void setDirty(bool d) { m_dirty = d; }

    void setOpacity(uint8_t o) override;
    void setColor(const Color3B& c) override;
    void updateDisplayedOpacity(uint8_t p) override;
    void updateDisplayedColor(const Color3B& p) override;
    void setOpacityModifyRGB(bool v) override;
    void draw() override;
    unsigned getDrawCount() const { return m_draws; }

protected:
    virtual void updateColor();

    Texture2D* m_texture = nullptr;
    Rect m_rect;
    bool m_rectRotated = false;
    Point m_offsetPosition;
    Point m_unflippedOffset;
    bool m_flipX = false, m_flipY = false;
    BlendFunc m_blendFunc{blend::ONE, blend::ONE_MINUS_SRC_ALPHA};
    Color4B m_quadColors[4];
    bool m_dirty = false;
    unsigned m_draws = 0;
};

// Holds sprites of one texture. Headless, it only keeps the texture and
// checks that children share it.
class SpriteBatchNode : public Node {
public:
    static constexpr unsigned DEFAULT_CAPACITY = 29;
    static SpriteBatchNode* createWithTexture(Texture2D* tex, unsigned capacity = DEFAULT_CAPACITY);
    static SpriteBatchNode* create(const std::string& file, unsigned capacity = DEFAULT_CAPACITY);
    ~SpriteBatchNode() override;
    bool initWithTexture(Texture2D* tex, unsigned capacity);
    Texture2D* getTexture() const { return m_texture; }
    void setTexture(Texture2D* t);
    unsigned getCapacity() const { return m_capacity; }
    using Node::addChild;
    void addChild(Node* child, int zOrder, int tag) override;
    const BlendFunc& getBlendFunc() const { return m_blendFunc; }
    void setBlendFunc(const BlendFunc& b) { m_blendFunc = b; }

protected:
    Texture2D* m_texture = nullptr;
    unsigned m_capacity = 0;
    BlendFunc m_blendFunc{blend::ONE, blend::ONE_MINUS_SRC_ALPHA};
};

}  // namespace engine
