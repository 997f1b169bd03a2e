// Sprites: creation from textures and frames, texture rectangles and the corner colours.
#include "engine/widgets/Sprite.h"

#include "engine/EngineLog.h"
#include "engine/assets/SpriteFrame.h"
#include "engine/assets/Texture.h"
#include "engine/render/GLProgram.h"

namespace engine {
namespace {
// Sprites are built by running an initializer on a new object: a failed one is deleted and null
// returned, a good one is autoreleased, so a caller that keeps it must retain it. Initialization
// ends in the three-argument initWithTexture, which sets the texture, the rectangle and the
// colours in turn. Later frame and flip changes pass through setTextureRect, which works out the
// size and offset again, and colour or opacity changes pass through updateColor. Both raise
// m_dirty, which draw clears. The batch node admits only sprites that hold its own texture.
template <class F>
Sprite* build(F init) {
    auto* s = new Sprite();
    if (!init(s)) {
        delete s;
        return nullptr;
    }
    s->autorelease();
    return s;
}
}  // namespace

Sprite* Sprite::create() { return build([](Sprite* s) { return s->init(); }); }
Sprite* Sprite::create(const std::string& file) { return build([&](Sprite* s) { return s->initWithFile(file); }); }
Sprite* Sprite::create(const std::string& file, const Rect& rect) {
    return build([&](Sprite* s) {
        // The null check belongs here because the rectangle form of initWithTexture accepts a null
        // texture; without it a missing image would yield a sprite with no texture instead of
        // null.
        Texture2D* t = TextureCache::getInstance()->addImage(file);
        return t && s->initWithTexture(t, rect);
    });
}
Sprite* Sprite::createWithTexture(Texture2D* tex) { return build([&](Sprite* s) { return s->initWithTexture(tex); }); }
Sprite* Sprite::createWithTexture(Texture2D* tex, const Rect& rect) {
    return build([&](Sprite* s) { return s->initWithTexture(tex, rect); });
}
Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    return build([&](Sprite* s) { return s->initWithSpriteFrame(frame); });
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    SpriteFrame* f = SpriteFrameCache::getInstance()->spriteFrameByName(name);
    if (!f) {
        engineLog("Invalid spriteFrameName: %s", name.c_str());
        return nullptr;
    }
    return createWithSpriteFrame(f);
}

Sprite::~Sprite() { safeRelease(m_texture); }

// Calls the three-argument form directly, since the one-argument form refuses a null texture. The
// result is a valid sprite with an empty rectangle.
bool Sprite::init() { return initWithTexture(nullptr, Rect(), false); }

bool Sprite::initWithTexture(Texture2D* tex, const Rect& rect, bool rotated) {
    m_anchorPoint = Point(0.5f, 0.5f);
    m_opacityModifyRGB = true;
    m_flipX = m_flipY = false;
    setShaderProgram(ShaderCache::getInstance()->programForKey("ShaderPositionTextureColor"));
    // The flip flags must be settled before setTextureRect reads them, and m_opacityModifyRGB
    // before updateColor does. Passing rect.size as the untrimmed size means no trimming is
    // assumed.
    setTexture(tex);
    setTextureRect(rect, rotated, rect.size);
    updateColor();
    return true;
}

bool Sprite::initWithTexture(Texture2D* tex) {
    if (!tex) return false;
    Size s = tex->getContentSize();
    return initWithTexture(tex, Rect(0, 0, s.width, s.height), false);
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) return false;
    // This first pass takes the trimmed rectangle as the full size. setDisplayFrame then puts in
    // the frame's offset and original size: a 40x30 cut from a 50x50 image ends with a content
    // size of 50x50.
    if (!initWithTexture(frame->getTexture(), frame->getRect(), frame->isRotated())) return false;
    setDisplayFrame(frame);
    return true;
}

bool Sprite::initWithFile(const std::string& file) {
    Texture2D* t = TextureCache::getInstance()->addImage(file);
    return t && initWithTexture(t);
}

// Changes the texture alone. The rectangle and content size stay as they were, so a texture with
// another layout needs setTextureRect as well.
void Sprite::setTexture(Texture2D* tex) { assignRef(m_texture, tex); }

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmed) {
    m_rectRotated = rotated;
    m_rect = rect;
    setContentSize(untrimmed);
    // The trimmed rectangle sits centred in the untrimmed area, moved by the frame offset.
    Point rel = m_flipX || m_flipY ? Point(m_flipX ? -m_unflippedOffset.x : m_unflippedOffset.x,
                                           m_flipY ? -m_unflippedOffset.y : m_unflippedOffset.y)
                                   : m_unflippedOffset;
    // With an untrimmed size of 100x80, a rectangle of 60x40 and an offset of (5, -3), the
    // position is (5 + 20, -3 + 20) = (25, 17). Flipped in x, the offset counts as -5 and x
    // becomes 15.
    m_offsetPosition = Point(rel.x + (untrimmed.width - rect.size.width) / 2,
                             rel.y + (untrimmed.height - rect.size.height) / 2);
    m_dirty = true;
}

void Sprite::setDisplayFrame(SpriteFrame* frame) {
    if (!frame) return;
    // Stored before setTextureRect runs, because that call derives the offset position from it.
    m_unflippedOffset = frame->getOffset();
    if (frame->getTexture() != m_texture) setTexture(frame->getTexture());
    setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
}

// Compares texture and rectangle only, so two frames that differ just in offset, rotation or
// original size both count as displayed.
bool Sprite::isFrameDisplayed(SpriteFrame* frame) const {
    return frame && frame->getTexture() == m_texture && frame->getRect() == m_rect;
}

SpriteFrame* Sprite::displayFrame() const {
    // m_contentSize serves as the original size because setTextureRect stored the untrimmed size
    // there.
    return SpriteFrame::create(m_texture, m_rect, m_rectRotated, m_unflippedOffset, m_contentSize);
}

void Sprite::setFlipX(bool f) {
    if (m_flipX == f) return;
    m_flipX = f;
    // Handing back the sprite's own rectangle and content size changes neither; the call is made
    // to work out the offset position for the new flip and to mark the sprite dirty.
    setTextureRect(m_rect, m_rectRotated, m_contentSize);
}

void Sprite::setFlipY(bool f) {
    if (m_flipY == f) return;
    m_flipY = f;
    setTextureRect(m_rect, m_rectRotated, m_contentSize);
}

void Sprite::setOpacity(uint8_t o) {
    // The base call goes first so that updateColor reads the displayed values as the base left
    // them. The other colour and opacity overrides keep the same order.
    Node::setOpacity(o);
    updateColor();
}

void Sprite::setColor(const Color3B& c) {
    Node::setColor(c);
    updateColor();
}

void Sprite::updateDisplayedOpacity(uint8_t p) {
    Node::updateDisplayedOpacity(p);
    updateColor();
}

void Sprite::updateDisplayedColor(const Color3B& p) {
    Node::updateDisplayedColor(p);
    updateColor();
}

void Sprite::setOpacityModifyRGB(bool v) {
    Node::setOpacityModifyRGB(v);
    updateColor();
}

void Sprite::updateColor() {
    Color4B c(m_displayedColor.r, m_displayedColor.g, m_displayedColor.b, m_displayedOpacity);
    if (m_opacityModifyRGB) {
        // The product is taken in int before the division, so it cannot overflow a byte: 200 at
        // opacity 128 gives 25600 / 255 = 100. Each call starts from the displayed colour, so
        // repeated updates do not darken the result further.
        c.r = (uint8_t)(c.r * m_displayedOpacity / 255);
        c.g = (uint8_t)(c.g * m_displayedOpacity / 255);
        c.b = (uint8_t)(c.b * m_displayedOpacity / 255);
    }
    // Overwrites all four corners, including those set one by one with setQuadColor.
    for (auto& q : m_quadColors) q = c;
    m_dirty = true;
}

void Sprite::draw() {
    ++m_draws;
    m_dirty = false;
}

SpriteBatchNode* SpriteBatchNode::createWithTexture(Texture2D* tex, unsigned capacity) {
    auto* b = new SpriteBatchNode();
    if (!b->initWithTexture(tex, capacity)) {
        delete b;
        return nullptr;
    }
    b->autorelease();
    return b;
}

SpriteBatchNode* SpriteBatchNode::create(const std::string& file, unsigned capacity) {
    Texture2D* t = TextureCache::getInstance()->addImage(file);
    return t ? createWithTexture(t, capacity) : nullptr;
}

SpriteBatchNode::~SpriteBatchNode() { safeRelease(m_texture); }

void SpriteBatchNode::setTexture(Texture2D* t) { assignRef(m_texture, t); }

bool SpriteBatchNode::initWithTexture(Texture2D* tex, unsigned capacity) {
    if (!tex) return false;
    setTexture(tex);
    // A capacity of 0 selects the default of 29.
    m_capacity = capacity ? capacity : DEFAULT_CAPACITY;
    return true;
}

void SpriteBatchNode::addChild(Node* child, int zOrder, int tag) {
    // The cast gives null for a null child as well as for a node of another type. Both checks come
    // before Node::addChild, so a refused child never joins m_children.
    auto* s = dynamic_cast<Sprite*>(child);
    if (!s) {
        engineAssert(false, "SpriteBatchNode only accepts sprites");
        return;
    }
    if (s->getTexture() != m_texture) {
        engineAssert(false, "SpriteBatchNode: a sprite with another texture");
        return;
    }
    Node::addChild(child, zOrder, tag);
    // Grows by a third when the new child exceeds the capacity: the 30th child in 29 places gives
    // 29 * 4 / 3 + 1 = 39. The added 1 keeps small values growing, since 1 * 4 / 3 is still 1.
    if (m_children.size() > m_capacity) m_capacity = (unsigned)(m_capacity * 4 / 3 + 1);
}

}  // namespace engine
