// The toolkit's nine-slice sprite, its parts made as gray sprite children.
#include "ui/widgets/JXScale9Sprite.h"

#include "engine/assets/SpriteFrame.h"
#include "engine/assets/Texture.h"
#include "framework/log/Log.h"
#include "ui/UIManager.h"
#include "ui/UIShellHooks.h"
#include "ui/widgets/JXGraySprite.h"

namespace {
// These values serve as child tags and as indexes: part(), the rects and slots in
// updateWithBatchNode() and kPartZ all list the parts in this order, so a change here must be made
// in all of them.
enum { CENTRE, TOP, BOTTOM, LEFT, RIGHT, TOP_LEFT, TOP_RIGHT, BOTTOM_LEFT, BOTTOM_RIGHT };
// The centre is at the bottom, the edges above it and the corners on top, so where parts overlap
// the corners are drawn last.
const int kPartZ[9] = {0, 1, 1, 1, 1, 2, 2, 2, 2};

// Unexpected tree shapes go to the forced log; drawing goes on.
void treeError(const char* text)
{
    // Without shell hooks the text goes to the framework log, passed as an argument so that a
    // percent sign in it is not read as a format.
    if (UIShellHooks* hooks = UIManager::getShellHooks())
        hooks->forceLog(text);
    else
        Tarvik::Log::instance().logerror_f("%s", text);
}
} // namespace

JXScale9Sprite* JXScale9Sprite::create()
{
    JXScale9Sprite* s = new JXScale9Sprite();
    s->init();
    s->autorelease();
    return s;
}

JXScale9Sprite* JXScale9Sprite::create(const char* file)
{
    engine::SpriteBatchNode* batch = file ? engine::SpriteBatchNode::create(file, 9) : nullptr;
    if (batch == nullptr)
        return nullptr;
    JXScale9Sprite* s = new JXScale9Sprite();
    engine::Size ts = batch->getTexture()->getContentSize();
    if (!s->initWithBatchNode(batch, engine::Rect(0, 0, ts.width, ts.height), false, engine::Rect())) {
        // The sprite is not in the autorelease pool yet, so it can be deleted directly here; after
        // autorelease() the pool would release it a second time.
        delete s;
        return nullptr;
    }
    s->autorelease();
    return s;
}

JXScale9Sprite::~JXScale9Sprite() = default;

// The cast relies on the slots holding the gray sprites that updateWithBatchNode() puts there. A
// tag outside 0 to 8 gives null, as does a part that was not made, so callers test the result.
JXGraySprite* JXScale9Sprite::part(int tag) const
{
    engine::Sprite* parts[9] = {m_centre, m_top, m_bottom, m_left, m_right, m_topLeft, m_topRight, m_bottomLeft,
                                m_bottomRight};
    return tag >= 0 && tag < 9 ? static_cast<JXGraySprite*>(parts[tag]) : nullptr;
}

// True when the insets cover the full rect, which leaves no borders: a 40 by 20 rect with insets
// (0, 0, 40, 20). The exact float comparison works for the default insets because they are copied
// from the rect's own size.
bool JXScale9Sprite::wholeImage() const
{
    return m_capInsetsInternal.origin.x == 0 && m_capInsetsInternal.origin.y == 0 &&
           m_capInsetsInternal.size.width == m_spriteRect.size.width &&
           m_capInsetsInternal.size.height == m_spriteRect.size.height;
}

bool JXScale9Sprite::updateWithBatchNode(engine::SpriteBatchNode* batch, const engine::Rect& rectIn, bool rotated,
                                         const engine::Rect& capInsets)
{
    // This test comes before anything is changed, so a refused batch leaves the present parts in
    // place.
    if (batch == nullptr || batch->getTexture() == nullptr)
        return false;
    bool hadParts = m_centre != nullptr;
    engine::Color3B colour = getColor();
    uint8_t opacity = getOpacity();
    removeAllChildrenWithCleanup(true);
    batch->retain(); // the batch may be ours already
    releaseParts();
    // The retain above becomes the member's own reference, so there is no second one here.
    m_scale9Image = batch;
    engine::Texture2D* tex = batch->getTexture();
    engine::Rect rect = rectIn;
    // An all-zero rect stands for the whole texture. A rect of zero size with a non-zero origin is
    // taken as it is.
    if (rect.size.width == 0 && rect.size.height == 0 && rect.origin.x == 0 && rect.origin.y == 0) {
        engine::Size ts = tex->getContentSize();
        rect = engine::Rect(0, 0, ts.width, ts.height);
    }
    m_spriteRect = rect;
    m_spriteFrameRotated = rotated;
    m_originalSize = rect.size;
    m_capInsets = capInsets;
    engine::Rect ci = capInsets;
    // Empty insets make the centre as large as the rect, which wholeImage() then recognises.
    // m_capInsets keeps what the caller passed, while m_capInsetsInternal holds the resolved
    // value.
    if (ci.origin.x == 0 && ci.origin.y == 0 && ci.size.width == 0 && ci.size.height == 0)
        ci = engine::Rect(0, 0, rect.size.width, rect.size.height);
    m_capInsetsInternal = ci;
    float l = ci.origin.x, t = ci.origin.y, cw = ci.size.width, ch = ci.size.height;
    // What is left right of and below the centre. A 30 by 20 rect with insets (10, 5, 12, 8) gives
    // l 10, t 5, r 8 and b 7, so the top-right part is (22, 0, 8, 5) and the bottom part (10, 13,
    // 12, 7).
    float r = rect.size.width - (l + cw), b = rect.size.height - (t + ch);
    engine::Rect rects[9] = {
        engine::Rect(l, t, cw, ch),          engine::Rect(l, 0, cw, t),          engine::Rect(l, t + ch, cw, b),
        engine::Rect(0, t, l, ch),           engine::Rect(l + cw, t, r, ch),     engine::Rect(0, 0, l, t),
        engine::Rect(l + cw, 0, r, t),       engine::Rect(0, t + ch, l, b),      engine::Rect(l + cw, t + ch, r, b)};
    engine::Sprite** slots[9] = {&m_centre, &m_top, &m_bottom, &m_left, &m_right, &m_topLeft, &m_topRight,
                                 &m_bottomLeft, &m_bottomRight};
    // With no borders the eight outer rects have no area, so the loop stops after the centre.
    int count = wholeImage() ? 1 : 9;
    for (int i = 0; i < count; ++i) {
        engine::Rect pr = rects[i];
        // The rects above are relative to the sprite's rect; adding its origin turns them into
        // texture positions.
        pr.origin.x += rect.origin.x;
        pr.origin.y += rect.origin.y;
        if (rotated) // texture space of a rotated frame: a quarter turn about the rect's origin
            pr = engine::Rect(rect.origin.x + rect.size.height - (pr.origin.y - rect.origin.y) - pr.size.height,
                              rect.origin.y + (pr.origin.x - rect.origin.x), pr.size.height, pr.size.width);
        JXGraySprite* s = JXGraySprite::createWithTexture(tex, pr, rotated);
        // A part that cannot be made is skipped and the rest are still built, which is why the
        // other methods test the slots for null.
        if (s == nullptr)
            continue;
        // This reference belongs to the member pointer and comes on top of the one the child list
        // holds.
        s->retain();
        s->setAnchorPoint(engine::Point(0, 0));
        s->setSpriteState(m_spriteState);
        addChild(s, kPartZ[i], i);
        *slots[i] = s;
    }
    setContentSize(rect.size);
    // Just a rebuild puts back the colour and opacity read before the old parts were removed; a
    // first build has no earlier look to carry over.
    if (hadParts) {
        setColor(colour);
        setOpacity(opacity);
    }
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

void JXScale9Sprite::setSpriteFrame(engine::SpriteFrame* frame)
{
    if (frame == nullptr || frame->getTexture() == nullptr)
        return;
    engine::SpriteBatchNode* batch = engine::SpriteBatchNode::createWithTexture(frame->getTexture(), 9);
    engine::Rect rect = frame->getRect();
    // Besides avoiding an empty sprite, the minimum of 1 keeps an all-zero frame rect from being
    // taken for the whole texture in updateWithBatchNode(): (0, 0, 0, 0) goes in as (0, 0, 1, 1).
    if (rect.size.width == 0)
        rect.size.width = 1;
    if (rect.size.height == 0)
        rect.size.height = 1;
    // The empty insets mean that a new frame is shown as a single part until insets are set again.
    updateWithBatchNode(batch, rect, frame->isRotated(), engine::Rect());
    m_capInsets = engine::Rect();
}

void JXScale9Sprite::updatePositions()
{
    if (m_centre == nullptr)
        return;
    // The checks from here on only log. None of them returns, so the layout below still runs.
    if (m_centre->getParent() != this)
        treeError("PVScale9Sprite Center Parent Error");
    if (m_centre->getChildrenCount() > 0)
        treeError("PVScale9Sprite Center Has Children");
    if (m_scale9Image != nullptr && m_scale9Image->getChildrenCount() > 1)
        treeError("PVScale9Sprite scale9Image Multi Children");
    if (m_scale9Image != nullptr && m_scale9Image->getParent() != nullptr)
        treeError("PVScale9Sprite scale9Image Has Parent");
    if (getChildrenCount() > partCount())
        treeError("PVScale9Sprite Has Multi Children");
    if (dynamic_cast<engine::SpriteBatchNode*>(m_centre->getParent()) != nullptr)
        treeError("PVScale9Sprite centre Has BatchNode ?");
    // A single part, or a set without its top-left corner, is pinned at the origin and does not
    // reach the engine's nine-part layout.
    if (wholeImage() || m_topLeft == nullptr) {
        m_centre->setAnchorPoint(engine::Point(0, 0));
        m_centre->setPosition(0, 0);
        return;
    }
    engine::Scale9Sprite::updatePositions();
}

size_t JXScale9Sprite::partCount() const
{
    size_t n = 0;
    for (const engine::Sprite* p : {m_centre, m_top, m_bottom, m_left, m_right, m_topLeft, m_topRight, m_bottomLeft,
                                    m_bottomRight})
        if (p != nullptr)
            ++n;
    return n;
}

void JXScale9Sprite::visit()
{
    engine::Scale9Sprite::visit();
}

void JXScale9Sprite::setSpriteState(int state)
{
    // The state is stored as well as passed on, because updateWithBatchNode() gives it to the
    // parts it makes later.
    m_spriteState = state;
    for (int i = 0; i < 9; ++i)
        if (JXGraySprite* p = part(i))
            p->setSpriteState(state);
}

void JXScale9Sprite::setGray(bool gray)
{
    for (int i = 0; i < 9; ++i)
        if (JXGraySprite* p = part(i))
            p->setGray(gray);
}

// Calls the Node version directly, past the one in Scale9Sprite. The parts follow through the
// opacity cascade that updateWithBatchNode() switches on.
void JXScale9Sprite::setOpacity(uint8_t o)
{
    engine::Node::setOpacity(o);
}
