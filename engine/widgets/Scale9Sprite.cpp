// The nine-slice sprite: cutting a frame into nine parts and laying them out for the
// current size.
#include "engine/widgets/Scale9Sprite.h"

#include "engine/EngineLog.h"
#include "engine/assets/SpriteFrame.h"
#include "engine/assets/Texture.h"

namespace engine {
namespace {
// Builds a sprite from nine pieces of one texture region and stretches them to the current size.
// The factories pass their setup as a callable to build, which deletes the sprite and returns null
// if it fails and autoreleases it otherwise. Setup runs through initWithBatchNode to
// updateWithBatchNode, which cuts the region into parts held by a batch node. Size changes only
// set a dirty flag, and the next visit lays the parts out.
template <class F>
Scale9Sprite* build(F init) {
    auto* s = new Scale9Sprite();
    if (!init(s)) {
        delete s;
        return nullptr;
    }
    s->autorelease();
    return s;
}

Rect wholeTexture(Texture2D* t) {
    Size s = t->getContentSize();
    return Rect(0, 0, s.width, s.height);
}
}  // namespace

Scale9Sprite* Scale9Sprite::create() { return build([](Scale9Sprite* s) { return s->init(); }); }

Scale9Sprite* Scale9Sprite::create(const std::string& file) {
    return build([&](Scale9Sprite* s) {
        SpriteBatchNode* b = SpriteBatchNode::create(file, 9);
        return b && s->initWithBatchNode(b, wholeTexture(b->getTexture()), false, Rect());
    });
}

Scale9Sprite* Scale9Sprite::create(const std::string& file, const Rect& rect, const Rect& capInsets) {
    return build([&](Scale9Sprite* s) {
        SpriteBatchNode* b = SpriteBatchNode::create(file, 9);
        return b && s->initWithBatchNode(b, rect, false, capInsets);
    });
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    return build([&](Scale9Sprite* s) {
        if (!frame || !frame->getTexture()) return false;
        SpriteBatchNode* b = SpriteBatchNode::createWithTexture(frame->getTexture(), 9);
        return b && s->initWithBatchNode(b, frame->getRect(), frame->isRotated(), capInsets);
    });
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& name, const Rect& capInsets) {
    SpriteFrame* f = SpriteFrameCache::getInstance()->spriteFrameByName(name);
    if (!f) {
        engineLog("Invalid spriteFrameName: %s", name.c_str());
        return nullptr;
    }
    return createWithSpriteFrame(f, capInsets);
}

Scale9Sprite::~Scale9Sprite() { releaseParts(); }

// Gives back the references that updateWithBatchNode took with retain on the nine parts and the
// batch node.
void Scale9Sprite::releaseParts() {
    for (Sprite** p : {&m_centre, &m_top, &m_bottom, &m_left, &m_right, &m_topLeft, &m_topRight, &m_bottomLeft,
                       &m_bottomRight})
        safeRelease(*p);
    safeRelease(m_scale9Image);
}

bool Scale9Sprite::init() {
    setAnchorPoint(Point(0.5f, 0.5f));
    return true;
}

bool Scale9Sprite::initWithBatchNode(SpriteBatchNode* batch, const Rect& rect, bool rotated, const Rect& capInsets) {
    init();
    // A null batch node skips the cutting and still succeeds, giving a sprite without parts; a
    // batch node without a texture fails.
    if (batch && !updateWithBatchNode(batch, rect, rotated, capInsets)) return false;
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

bool Scale9Sprite::updateWithBatchNode(SpriteBatchNode* batch, const Rect& rectIn, bool rotated, const Rect& capInsets) {
    if (!batch || !batch->getTexture()) return false;
    // The old batch node is detached while its pointer is still held, then released. A caller
    // passing the current batch node again must hold its own reference, because the new retain
    // comes only after this release.
    if (m_scale9Image) m_scale9Image->removeFromParentAndCleanup(true);
    releaseParts();
    batch->retain();
    m_scale9Image = batch;
    Texture2D* tex = batch->getTexture();
    Rect rect = rectIn;
    // An empty region stands for the whole texture.
    if (rect.size.width <= 0 || rect.size.height <= 0) rect = wholeTexture(tex);
    m_spriteRect = rect;
    m_spriteFrameRotated = rotated;
    m_originalSize = rect.size;
    m_capInsets = capInsets;
    // m_capInsets keeps what the caller gave, while m_capInsetsInternal holds the rectangle really
    // used. With zero insets a 90 x 60 region gives (30, 20, 30, 20).
    Rect ci = capInsets;
    if (ci.size.width <= 0 && ci.size.height <= 0 && ci.origin.x == 0 && ci.origin.y == 0)
        ci = Rect(rect.size.width / 3, rect.size.height / 3, rect.size.width / 3, rect.size.height / 3);
    m_capInsetsInternal = ci;
    float l = rect.origin.x, t = rect.origin.y;
    // The inset rectangle is the centre part, relative to the region. A region 100 wide with inset
    // x 20 and width 50 gives columns of 20, 50 and 30. Insets reaching past the region make the
    // last column or row negative, which part() turns into 0.
    float leftW = ci.origin.x, centreW = ci.size.width, rightW = rect.size.width - (leftW + centreW);
    float topH = ci.origin.y, centreH = ci.size.height, bottomH = rect.size.height - (topH + centreH);
    // Texture rectangles are measured from the image's top-left corner.
    auto part = [&](float x, float y, float w, float h) {
        Sprite* s = Sprite::createWithTexture(tex, Rect(l + x, t + y, w < 0 ? 0 : w, h < 0 ? 0 : h));
        s->retain();
        s->setAnchorPoint(Point(0, 0));
        m_scale9Image->addChild(s);
        return s;
    };
    m_topLeft = part(0, 0, leftW, topH);
    m_top = part(leftW, 0, centreW, topH);
    m_topRight = part(leftW + centreW, 0, rightW, topH);
    m_left = part(0, topH, leftW, centreH);
    m_centre = part(leftW, topH, centreW, centreH);
    m_right = part(leftW + centreW, topH, rightW, centreH);
    m_bottomLeft = part(0, topH + centreH, leftW, bottomH);
    m_bottom = part(leftW, topH + centreH, centreW, bottomH);
    m_bottomRight = part(leftW + centreW, topH + centreH, rightW, bottomH);
    // Cascading is needed on the batch node as well as on this node, since the parts sit two
    // levels down.
    m_scale9Image->setCascadeOpacityEnabled(true);
    m_scale9Image->setCascadeColorEnabled(true);
    addChild(m_scale9Image);
    // Resets the size to that of the region and marks the layout dirty, so a caller that wants
    // another size must set it afterwards.
    setContentSize(rect.size);
    return true;
}

// Goes back to middle-third insets and takes the new frame's size. A null frame, or one without a
// texture, changes nothing.
void Scale9Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame || !frame->getTexture()) return;
    SpriteBatchNode* b = SpriteBatchNode::createWithTexture(frame->getTexture(), 9);
    updateWithBatchNode(b, frame->getRect(), frame->isRotated(), Rect());
    m_capInsets = Rect();
}

void Scale9Sprite::setContentSize(const Size& s) {
    Node::setContentSize(s);
    m_positionsAreDirty = true;
}

// A later setContentSize changes the size but leaves the preferred size as recorded here.
void Scale9Sprite::setPreferredSize(const Size& s) {
    setContentSize(s);
    m_preferredSize = s;
}

void Scale9Sprite::setCapInsets(const Rect& r) {
    if (!m_scale9Image) {
        m_capInsets = r;
        return;
    }
    // updateWithBatchNode resets the content size, so the current one is saved here and restored
    // at the end.
    Size keep = m_contentSize;
    SpriteBatchNode* b = m_scale9Image;
    // Keeps the batch node alive while updateWithBatchNode detaches it and drops the member's
    // reference.
    b->retain();
    updateWithBatchNode(b, m_spriteRect, m_spriteFrameRotated, r);
    b->release();
    setContentSize(keep);
}

// With 30-point corners, a centre 30 wide and a width of 150, 90 points are left, so hs is 3. The
// right column then starts at 30 + 90 = 120 and ends at 150.
void Scale9Sprite::updatePositions() {
    if (!m_centre) return;
    Size size = m_contentSize;
    Size tl = m_topLeft->getContentSize(), br = m_bottomRight->getContentSize(), c = m_centre->getContentSize();
    float sizableW = size.width - tl.width - br.width;
    float sizableH = size.height - tl.height - br.height;
    float hs = c.width > 0 ? sizableW / c.width : 0;
    float vs = c.height > 0 ? sizableH / c.height : 0;
    m_centre->setScaleX(hs);
    m_centre->setScaleY(vs);
    float rw = c.width * hs, rh = c.height * vs;
    float leftW = m_bottomLeft->getContentSize().width, bottomH = m_bottomLeft->getContentSize().height;
    // Node coordinates grow upwards, unlike the texture rectangles, so the bottom row sits at 0
    // and the top row at bottomH + rh. The edges share the centre's scale along their length,
    // which makes them meet the corners.
    m_bottomLeft->setPosition(0, 0);
    m_bottomRight->setPosition(leftW + rw, 0);
    m_topLeft->setPosition(0, bottomH + rh);
    m_topRight->setPosition(leftW + rw, bottomH + rh);
    m_left->setPosition(0, bottomH);
    m_left->setScaleY(vs);
    m_right->setPosition(leftW + rw, bottomH);
    m_right->setScaleY(vs);
    m_bottom->setPosition(leftW, 0);
    m_bottom->setScaleX(hs);
    m_top->setPosition(leftW, bottomH + rh);
    m_top->setScaleX(hs);
    m_centre->setPosition(leftW, bottomH);
}

// The layout must come before Node::visit, so that the parts are visited at their new positions.
// Several size changes between two visits cost one layout.
void Scale9Sprite::visit() {
    if (m_positionsAreDirty) {
        updatePositions();
        m_positionsAreDirty = false;
    }
    Node::visit();
}

void Scale9Sprite::setOpacity(uint8_t o) { Node::setOpacity(o); }
void Scale9Sprite::setColor(const Color3B& c) { Node::setColor(c); }
void Scale9Sprite::updateDisplayedOpacity(uint8_t p) { Node::updateDisplayedOpacity(p); }
void Scale9Sprite::updateDisplayedColor(const Color3B& p) { Node::updateDisplayedColor(p); }

}  // namespace engine
