// The off-screen target that records each visited node between begin() and end().
#include "engine/render/RenderTexture.h"

#include <cmath>

#include "engine/Director.h"
#include "engine/EngineLog.h"
#include "engine/Layer.h"
#include "engine/assets/Texture.h"
#include "engine/widgets/Sprite.h"

namespace engine {
namespace {
bool g_failNext = false;
}

void RenderTexture::failNextCreate(bool fail) { g_failNext = fail; }

RenderTexture* RenderTexture::create(int w, int h) {
    if (g_failNext) {
        // The injected failure applies to one call, so the next create works normally.
        g_failNext = false;
        engineLog("RenderTexture: could not create a %d x %d target", w, h);
        return nullptr;
    }
    auto* r = new RenderTexture();
    if (!r->initWithWidthAndHeight(w, h)) {
        delete r;
        return nullptr;
    }
    r->autorelease();
    return r;
}

RenderTexture::~RenderTexture() {
    // Puts the previous recorder back, so visits do not reach a destroyed object.
    if (m_drawing) end();
    safeRelease(m_sprite);
}

bool RenderTexture::initWithWidthAndHeight(int w, int h) {
    if (w <= 0 || h <= 0) return false;
    float csf = Director::getInstance()->getContentScaleFactor();
    // Rounds up to whole pixels: a width of 101 at scale 1.5 is 151.5, so 152. The content size
    // below stays in unscaled units.
    Texture2D* tex = Texture2D::createWithSize((unsigned)std::ceil((float)w * csf), (unsigned)std::ceil((float)h * csf));
    m_sprite = Sprite::createWithTexture(tex);
    // This extra reference, released in the destructor, keeps m_sprite valid even if the child is
    // removed.
    m_sprite->retain();
    m_sprite->setFlipY(true);
    m_sprite->setBlendFunc(BlendFunc{blend::ONE, blend::ONE_MINUS_SRC_ALPHA});
    addChild(m_sprite);
    setContentSize(Size((float)w, (float)h));
    return true;
}

void RenderTexture::begin() {
    // A second begin would store this object as its own predecessor, and recordVisit would then
    // call itself without end.
    if (m_drawing) return;
    m_drawing = true;
    m_previous = Node::getVisitRecorder();
    Node::setVisitRecorder(this);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    begin();
    clear(r, g, b, a);
}

// Nested targets must end innermost first, since each one restores the recorder it found at begin.
void RenderTexture::end() {
    if (!m_drawing) return;
    m_drawing = false;
    Node::setVisitRecorder(m_previous);
    m_previous = nullptr;
}

void RenderTexture::clear(float r, float g, float b, float a) {
    ++m_clears;
    m_clearColor = Color4F(r, g, b, a);
    // Cleared content hides what was drawn before, so the earlier records go too.
    m_records.clear();
}

void RenderTexture::recordVisit(Node* node) {
    // Values are copied at visit time, so later changes to the node do not alter the record.
    DrawRecord rec{node, node->getTag(), node->convertToWorldSpace(Point()), node->getDisplayedColor(),
                   node->getDisplayedOpacity(), false, BlendFunc()};
    if (auto* s = dynamic_cast<Sprite*>(node)) {
        rec.hasBlend = true;
        rec.blend = s->getBlendFunc();
    } else if (auto* l = dynamic_cast<LayerColor*>(node)) {
        rec.hasBlend = true;
        rec.blend = l->getBlendFunc();
    }
    m_records.push_back(rec);
    // Passes the visit outward, so an enclosing target records it as well.
    if (m_previous) m_previous->recordVisit(node);
}

}  // namespace engine
