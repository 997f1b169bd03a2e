// Creation commands: a named node of each kind under a named parent.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "config/presentation.h"
#include "engine/EngineLog.h"
#include "engine/assets/SpriteFrame.h"
#include "engine/assets/Texture.h"
#include "engine/render/RenderTexture.h"
#include "framework/service/Module.h"
#include "ui/UIFactories.h"
#include "modules/city/City_Set.h"
#include "ui/UIManager.h"
#include "ui/input/JXRZTextFieldTTFWithCursor.h"
#include "ui/views/JXPVCityView.h"
#include "ui/views/JXPageView.h"
#include "ui/views/JXScrollView.h"
#include "ui/widgets/JXButton.h"
#include "ui/widgets/JXDragLayer.h"
#include "ui/widgets/JXGraySprite.h"
#include "ui/widgets/JXLabelBMFont.h"
#include "ui/widgets/JXLabelTTF.h"
#include "ui/widgets/JXLayerColor.h"
#include "ui/widgets/JXProgressBar.h"
#include "ui/widgets/JXProgressTimer.h"
#include "ui/widgets/JXScale9Sprite.h"

namespace {
// Looks up a record by name in the table of reader R. A missing table and a null name both give an
// empty result, so callers test just the record. The return type follows getItemFromName and must
// accept nullptr.
template <class R> auto byName(const char* name) -> decltype(Tarvik::Module<R>::m_instance->getItemFromName(name))
{
    R* r = Tarvik::Module<R>::m_instance;
    if (r == nullptr || name == nullptr)
        return nullptr;
    return r->getItemFromName(name);
}

// Optional texts and names pass through here, so the create calls receive an empty string in place
// of null.
const char* orEmpty(const char* s)
{
    return s ? s : "";
}

// A sprite from a style: the atlas frame or "ui/" + image.
JXGraySprite* styleSprite(const Config::UIStyle& rec, bool honourAdditive)
{
    JXGraySprite* s = nullptr;
    // With an atlas, image names a frame inside it; without one, image is a file under ui/. Atlas
    // "shop" leads to ui/shop.plist, which is read only if the cache does not hold it yet.
    if (!rec.atlas.str().empty()) {
        std::string plist = "ui/" + rec.atlas.str() + ".plist";
        engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
        if (!cache->isLoaded(plist))
            cache->addSpriteFramesWithFile(plist);
        // A frame that the atlas lacks leaves s null. Callers take null as a failed creation and
        // add no node.
        if (engine::SpriteFrame* f = cache->spriteFrameByName(rec.image.str()))
            s = JXGraySprite::createWithSpriteFrame(f);
    } else {
        s = JXGraySprite::create("ui/" + rec.image.str());
    }
    // ONE, ONE adds the sprite's colour to what lies behind it, so black areas disappear. The
    // mask, progress bar and scroll view commands pass false and ignore the style's flag.
    if (s != nullptr && honourAdditive && rec.additive != 0)
        s->setBlendFunc(engine::BlendFunc{engine::blend::ONE, engine::blend::ONE});
    return s;
}

// An empty atlas is allowed because it selects the single-file route in styleSprite. A filled one
// becomes part of a plist path and has to pass the same test as the image.
bool safeStyle(const Config::UIStyle& rec)
{
    return isSafeResourceName(rec.image.str().c_str()) &&
           (rec.atlas.str().empty() || isSafeResourceName(rec.atlas.str().c_str()));
}
} // namespace

// Last step of the create commands: registers the name, passes on the touch priority and puts the
// node into the tree. Code that needs the node's info, such as buttonExtras, must run after it.
void UIManager::addToFather(engine::Node* child, engine::Node* father, const char* name, int type,
                            const char* fatherName)
{
    // Registration comes first because it returns the info that holds answerPriority, which the
    // input widgets get before they join the father.
    UINodeInfo* info = registerNode(name, child, type, fatherName);
    int priority = info->answerPriority;
    // Only the types listed here receive a priority; sprites, labels and bars take the default. If
    // the object does not match its type constant, the cast gives null, the priority is skipped
    // and the node is still added.
    switch (type) {
    case UI_TYPE_BUTTON:
        if (JXButton* b = dynamic_cast<JXButton*>(child))
            b->setAnswerPriority(priority);
        break;
    case UI_TYPE_LAYER:
        if (JXLayerColor* l = dynamic_cast<JXLayerColor*>(child))
            l->setAnswerPriority(priority);
        break;
    case UI_TYPE_SCROLL_VIEW:
    case UI_TYPE_PAGE_VIEW:
    case UI_TYPE_CITY:
    case UI_TYPE_PAGE_VIEW_VERTICAL:
        if (JXScrollView* v = dynamic_cast<JXScrollView*>(child))
            v->setAnswerPriority(priority);
        break;
    case UI_TYPE_INPUT:
        if (JXRZTextFieldTTFWithCursor* f = dynamic_cast<JXRZTextFieldTTFWithCursor*>(child))
            f->setAnswerPriority(priority);
        break;
    default:
        break;
    }
    father->addChild(child);
}

namespace {
// Shared setup of both button commands. It needs the button's info, so it can run only once the
// name is registered.
void buttonExtras(UIManager* m, JXButton* b, UINodeInfo* info, bool dragInside)
{
    info->fDelayTime = -1.0f;
    info->fCurDelayTime = 0.5f;
    b->setMargins(-(int)UIManager::PixelToPoint(24.0f), -(int)UIManager::PixelToPoint(12.0f));
    using namespace engine::control;
    // The handlers hold the manager as a plain pointer, so the manager has to outlive the buttons
    // wired here. They route the control events back into its callbacks.
    b->addTargetWithActionForControlEvents(
        nullptr, [m](engine::Ref* s, unsigned e) { m->controlEventTouchUpInsideCallback(s, e); }, TOUCH_UP_INSIDE);
    b->addTargetWithActionForControlEvents(
        nullptr, [m](engine::Ref* s, unsigned e) { m->controlEventTouchDownCallback(s, e); }, TOUCH_DOWN);
    b->addTargetWithActionForControlEvents(
        nullptr, [m](engine::Ref* s, unsigned e) { m->controlEventTouchUpOutsideCallback(s, e); }, TOUCH_UP_OUTSIDE);
    // Drag events are wired for buttons made from a style, while createUINodeButton passes false
    // and goes without them.
    if (dragInside)
        b->addTargetWithActionForControlEvents(
            nullptr, [m](engine::Ref* s, unsigned e) { m->controlEventTouchTouchDragInsideCallback(s, e); }, DRAG_INSIDE);
}
} // namespace

// Shows the order that most create commands here follow: find the father and check the names,
// remove the old node, build the new one, then call addToFather. A call refused by the checks
// keeps the old node; a failure after the removal leaves the name without one.
void UIManager::createUINodeButton(const char* name, const char* father, const char* image, const char* title,
                                   const char* font, float size)
{
    engine::Node* parent = getNode(father);
    if (parent == nullptr || !isSafeResourceName(image))
        return;
    removeUINode(name, true);
    // A null and an empty title both select the plain button, and font and size are then unused.
    JXButton* b = title != nullptr && *title != '\0' ? JXButton::create(image, title, orEmpty(font), PixelToPoint(size))
                                                     : JXButton::create(image);
    if (b == nullptr)
        return;
    addToFather(b, parent, name, UI_TYPE_BUTTON, father);
    // The lookup relies on addToFather having just registered the name; before that call there
    // would be no info for this button.
    buttonExtras(this, b, getNodeInfoFromName(name), false);
}

// Takes the names of a style record and a font record in place of an image and a font. The style
// decides between an atlas frame and a file under ui/, as in styleSprite.
void UIManager::createUINodeButtonByResourceTag(const char* name, const char* father, const char* style,
                                                const char* title, const char* fontName, float size)
{
    engine::Node* parent = getNode(father);
    auto rec = byName<UIStyleInfoReader>(style);
    if (parent == nullptr || !rec || !safeStyle(*rec))
        return;
    // A missing font is no reason to stop yet, since a button without a title never uses it.
    auto font = byName<UIFontInfoReader>(fontName);
    removeUINode(name, true);
    bool titled = title != nullptr && *title != '\0';
    if (titled && !font)
        return; // the old node is gone already
    JXButton* b = nullptr;
    std::string image = rec->image.str();
    if (!rec->atlas.str().empty()) {
        std::string plist = "ui/" + rec->atlas.str() + ".plist";
        engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
        // The plist has to be in the cache before the button asks for its frame by name. isLoaded
        // spares a second read when another widget has already used this atlas.
        if (!cache->isLoaded(plist))
            cache->addSpriteFramesWithFile(plist);
        b = titled ? JXButton::createWithSpriteFrame(image.c_str(), title, font->font.str().c_str(), PixelToPoint(size))
                   : JXButton::createWithSpriteFrame(image.c_str());
    } else {
        std::string file = "ui/" + image;
        b = titled ? JXButton::create(file.c_str(), title, font->font.str().c_str(), PixelToPoint(size))
                   : JXButton::create(file.c_str());
    }
    if (b == nullptr)
        return;
    addToFather(b, parent, name, UI_TYPE_BUTTON, father);
    buttonExtras(this, b, getNodeInfoFromName(name), true);
}

void UIManager::createUINodeSprite(const char* name, const char* father, const char* image)
{
    engine::Node* parent = getNode(father);
    if (parent == nullptr || !isSafeResourceName(image))
        return;
    removeUINode(name, true);
    // The extension is added here, so "coin" is passed without one. styleSprite adds none, which
    // means that a style's image must hold the full file name.
    JXGraySprite* s = JXGraySprite::create(std::string("ui/") + image + g_pImageFileExtension);
    if (s != nullptr)
        addToFather(s, parent, name, UI_TYPE_SPRITE, father);
}

void UIManager::createUINodeSpriteByResourceTag(const char* name, const char* father, const char* style)
{
    engine::Node* parent = getNode(father);
    auto rec = byName<UIStyleInfoReader>(style);
    if (parent == nullptr || !rec || !safeStyle(*rec))
        return;
    removeUINode(name, true);
    if (JXGraySprite* s = styleSprite(*rec, true))
        addToFather(s, parent, name, UI_TYPE_SPRITE, father);
}

// Loads no atlas itself, so the frame has to be in the cache beforehand. Frames from the character
// atlases carry the atlas name in front, as in "hero_arm.png".
void UIManager::createWithSpriteFrameName(const char* name, const char* father, const char* frameName)
{
    engine::Node* parent = getNode(father);
    if (parent == nullptr)
        return;
    removeUINode(name, true);
    if (JXGraySprite* s = JXGraySprite::createWithSpriteFrameName(orEmpty(frameName)))
        addToFather(s, parent, name, UI_TYPE_SPRITE, father);
}

// Cuts a rectangle out of a style's picture. The rectangle and the picture are drawn once into a
// render texture, and the sprite made from that texture is what gets registered; the layer and the
// child never join the tree.
void UIManager::creatMaskUINode(const char* name, const char* father, int x, int y, int w, int h,
                                const char* style, float scale, int px, int py)
{
    // The full alpha of 255 matters more than the black: the picture is later multiplied by the
    // alpha this layer leaves in the texture. w and h are thousandths of a pixel.
    engine::LayerColor* layer = engine::LayerColor::create(engine::Color4B(0, 0, 0, 255), PixelToPoint(w / 1000.0f),
                                                           PixelToPoint(h / 1000.0f));
    layer->setAnchorPoint(engine::Point(0, 0));
    layer->setPosition(engine::Point((float)(x / 1000), (float)(y / 1000)));
    engine::Node* parent = getNode(father);
    auto rec = byName<UIStyleInfoReader>(style);
    if (parent == nullptr || !rec || !safeStyle(*rec)) {
        engine::engineLog("UIManager::creatMaskUINode Not find FatherNode!");
        return;
    }
    removeUINode(name, true);
    JXGraySprite* child = styleSprite(*rec, false);
    if (child == nullptr) {
        engine::engineLog("UIManager::creatMaskUINode Not find sChildImage!");
        return;
    }
    child->setAnchorPoint(engine::Point(0, 0));
    child->setScale(scale / 100.0f);
    engine::Size cs = child->getContentSize();
    engine::RenderTexture* rt = engine::RenderTexture::create((int)cs.width, (int)cs.height);
    if (rt == nullptr)
        return;
    // ONE, ZERO writes the layer's alpha of 1 into the texture as it is. DST_ALPHA, ZERO then
    // multiplies the picture by the alpha already there: times 1 inside the rectangle, times 0
    // where the texture is still empty, so just the part inside remains.
    layer->setBlendFunc(engine::BlendFunc{engine::blend::ONE, engine::blend::ZERO});
    child->setBlendFunc(engine::BlendFunc{engine::blend::DST_ALPHA, engine::blend::ZERO});
    rt->begin();
    // The layer must be drawn before the child. In the reverse order the child would be multiplied
    // by the alpha of an empty texture and vanish, and the layer would then be all that shows.
    layer->visit();
    child->visit();
    rt->end();
    JXGraySprite* masked = JXGraySprite::createWithTexture(rt->getSprite()->getTexture());
    if (masked == nullptr)
        return;
    // A render texture holds its rows upside down compared with a loaded picture, so the sprite
    // has to be flipped to stand upright.
    masked->setFlipY(true);
    masked->setPosition(engine::Point((float)(px / 1000), (float)(py / 1000)));
    masked->setAnchorPoint(engine::Point(0, 0));
    addToFather(masked, parent, name, UI_TYPE_SPRITE, father);
}

void UIManager::createUINodeListFrameByResourceTag(const char* name, const char* father, const char* listFrame)
{
    engine::Node* parent = getNode(father);
    auto rec = byName<UIListFrameInfoReader>(listFrame);
    // A record without frames is refused here because frames[0] is used below as the first
    // picture.
    if (parent == nullptr || !rec || rec->frames.empty() || !isSafeResourceName(rec->atlas.str().c_str()))
        return;
    removeUINode(name, true);
    std::string plist = "ui/" + rec->atlas.str() + ".plist";
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    // The atlas is loaded now so that the first frame can be found by name. playListFrame loads
    // nothing and depends on the frames being cached by then.
    if (!cache->isLoaded(plist))
        cache->addSpriteFramesWithFile(plist);
    JXGraySprite* s = JXGraySprite::createWithSpriteFrameName(rec->frames[0].str());
    if (s == nullptr)
        return;
    if (rec->additive != 0)
        s->setBlendFunc(engine::BlendFunc{engine::blend::ONE, engine::blend::ONE});
    addToFather(s, parent, name, UI_TYPE_SPRITE, father);
    // Can be set only after addToFather has registered the name. playListFrame uses it to find the
    // frames and ignores sprites without it. listFrame is not null at this point, as byName finds
    // no record for a null name.
    getNodeInfoFromName(name)->listFrameName = listFrame;
}

void UIManager::createUINodeLabel(const char* name, const char* father, const char* text, const char* font,
                                  float size)
{
    engine::Node* parent = getNode(father);
    if (parent == nullptr)
        return;
    removeUINode(name, true);
    JXLabelTTF* l = JXLabelTTF::create(orEmpty(text), orEmpty(font), PixelToPoint(size));
    if (l == nullptr)
        return;
    l->setStroke(1.0f);
    addToFather(l, parent, name, UI_TYPE_LABEL, father);
}

// Resolves the font record and leaves the rest to createUINodeLabel, which removes the old node,
// builds the label and registers it. An unknown font or father stops here, with the old node still
// in place.
void UIManager::createUINodeLabelByResourceTag(const char* name, const char* father, const char* text,
                                               const char* fontName, float size)
{
    auto font = byName<UIFontInfoReader>(fontName);
    if (!font || getNode(father) == nullptr)
        return;
    // The local copy keeps the characters behind f.c_str() alive for the length of the call.
    std::string f = font->font.str();
    createUINodeLabel(name, father, text, f.c_str(), size);
}

void UIManager::createPictureLabel(const char* name, const char* father, const char* text, const char* fntFile)
{
    engine::Node* parent = getNode(father);
    if (parent == nullptr || !isSafeResourceName(fntFile))
        return;
    removeUINode(name, true);
    JXLabelBMFont* l = JXLabelBMFont::create(orEmpty(text), fntFile, -1.0f, engine::TextHAlignment::LEFT,
                                             engine::Point(0, 0));
    if (l != nullptr)
        addToFather(l, parent, name, UI_TYPE_PICTURE_LABEL, father);
}

void UIManager::createProgressbar(const char* name, const char* father, const char* barFile,
                                  const char* backgroundFile)
{
    engine::Node* parent = getNode(father);
    if (parent == nullptr || !isSafeResourceName(barFile) || !isSafeResourceName(backgroundFile))
        return;
    removeUINode(name, true);
    // The background sprite comes first in the bar's own order.
    if (JXProgressBar* b = JXProgressBar::create(backgroundFile, barFile))
        addToFather(b, parent, name, UI_TYPE_PROGRESS_BAR, father);
}

// Both styles must exist and pass the name check before the old bar is removed. If a picture then
// fails to load, the name is left without a node.
void UIManager::createProgressbarByResourceTag(const char* name, const char* father, const char* barStyle,
                                               const char* backgroundStyle)
{
    engine::Node* parent = getNode(father);
    auto bar = byName<UIStyleInfoReader>(barStyle);
    auto bg = byName<UIStyleInfoReader>(backgroundStyle);
    if (parent == nullptr || !bar || !bg || !safeStyle(*bar) || !safeStyle(*bg))
        return;
    removeUINode(name, true);
    JXGraySprite* barSprite = styleSprite(*bar, false);
    JXGraySprite* bgSprite = styleSprite(*bg, false);
    if (barSprite == nullptr || bgSprite == nullptr)
        return;
    // The background goes first here too, the reverse of this function's own parameter order.
    if (JXProgressBar* b = JXProgressBar::create(bgSprite, barSprite))
        addToFather(b, parent, name, UI_TYPE_PROGRESS_BAR, father);
}

void UIManager::createGround(const char* name, const char* father)
{
    engine::Node* parent = getNode(father);
    if (parent == nullptr)
        return;
    removeUINode(name, true);
    addToFather(Ground::create(), parent, name, UI_TYPE_GROUND, father);
}

void UIManager::createLayer(const char* name, const char* father, const char* colorName, int w, int h)
{
    engine::Node* parent = getNode(father);
    auto c = byName<UIColorInfoReader>(colorName);
    if (parent == nullptr || !c)
        return;
    removeUINode(name, true);
    // The casts keep only the low byte of each channel, so the record's values have to lie between
    // 0 and 255; 256 would turn into 0. Width and height are thousandths of a pixel: 320000 means
    // 320 pixels.
    JXLayerColor* l = JXLayerColor::create(
        engine::Color4B((uint8_t)c->red, (uint8_t)c->green, (uint8_t)c->blue, (uint8_t)c->alpha),
        PixelToPoint(w / 1000.0f), PixelToPoint(h / 1000.0f));
    if (l != nullptr)
        addToFather(l, parent, name, UI_TYPE_LAYER, father);
}

void UIManager::createUINodeProgressTimerByResourceTag(const char* name, const char* father, const char* style)
{
    engine::Node* parent = getNode(father);
    if (parent == nullptr)
        return;
    // The sprite is made before the old node is removed, so a style that gives no sprite leaves
    // the old timer in place, unlike a failed picture in createProgressbarByResourceTag.
    JXGraySprite* s = CreateTempSprite(style);
    if (s == nullptr)
        return;
    removeUINode(name, true);
    JXProgressTimer* t = JXProgressTimer::create(s);
    if (t == nullptr)
        return;
    // The timer starts out full; it is up to later commands to lower it.
    t->setPercentage(100);
    addToFather(t, parent, name, UI_TYPE_PROGRESS_TIMER, father);
}

void UIManager::createParticleSystem(const char*, const char*, const char*)
{
    // Particle nodes are never registered by name.
}

// Builds a scroll view whose content is the style's sprite, resized to the content size. The view
// and content sizes come in thousandths of a pixel.
void UIManager::createScrollView(const char* name, const char* father, int viewW, int viewH, const char* style,
                                 int contentW, int contentH)
{
    engine::Node* parent = getNode(father);
    auto rec = byName<UIStyleInfoReader>(style);
    if (parent == nullptr || !rec || !safeStyle(*rec))
        return;
    removeUINode(name, true);
    JXGraySprite* background = styleSprite(*rec, false);
    if (background == nullptr)
        return;
    engine::Size view(PixelToPoint(viewW / 1000.0f), PixelToPoint(viewH / 1000.0f));
    engine::Size content(PixelToPoint(contentW / 1000.0f), PixelToPoint(contentH / 1000.0f));
    // The larger value is taken on each axis, so the content always covers the view: a 300 x 200
    // view with 250 x 600 content gets a 300 x 600 background.
    background->setContentSize(
        engine::Size(std::max(view.width, content.width), std::max(view.height, content.height)));
    if (JXScrollView* v = JXScrollView::create(view, background))
        addToFather(v, parent, name, UI_TYPE_SCROLL_VIEW, father);
}

void UIManager::createInputLabel(const char* name, const char* father, const char* fontName, float size, int w,
                                 int h)
{
    engine::Node* parent = getNode(father);
    auto font = byName<UIFontInfoReader>(fontName);
    if (parent == nullptr || !font)
        return;
    removeUINode(name, true);
    JXRZTextFieldTTFWithCursor* f = JXRZTextFieldTTFWithCursor::textFieldWithWidthAndHeight(
        PixelToPoint(w / 1000.0f), PixelToPoint(h / 1000.0f), engine::TextHAlignment::LEFT, font->font.str(),
        PixelToPoint(size), engine::Color3B(255, 255, 255));
    if (f == nullptr)
        return;
    // Touch is switched on here, while the priority comes from the UI_TYPE_INPUT case in
    // addToFather.
    f->setTouchEnabled(true);
    addToFather(f, parent, name, UI_TYPE_INPUT, father);
}

namespace {
// Page length: whole points of the script's thousandths of a pixel.
template <class View> View* makePageView(int pages, int w, int h, int length)
{
    // A w of 640000 means 640 pixels. The view size keeps fractions of a point, whereas the page
    // length is cut to an int after the conversion: 100.7 points become 100.
    engine::Size view(UIManager::PixelToPoint(w / 1000.0f), UIManager::PixelToPoint(h / 1000.0f));
    return View::create(view, pages, (int)UIManager::PixelToPoint(length / 1000.0f));
}
} // namespace

// spacing is handed on as the page length of the view, not as a gap between pages.
void UIManager::createPageView(const char* name, const char* father, int pages, int w, int h, int spacing)
{
    engine::Node* parent = getNode(father);
    if (parent == nullptr)
        return;
    removeUINode(name, true);
    if (JXPVPageView* v = makePageView<JXPVPageView>(pages, w, h, spacing))
        addToFather(v, parent, name, UI_TYPE_PAGE_VIEW, father);
}

// Same steps as createPageView with another view class and its own type constant. addToFather
// handles both types in the same case.
void UIManager::createPageViewVertical(const char* name, const char* father, int pages, int w, int h, int spacing)
{
    engine::Node* parent = getNode(father);
    if (parent == nullptr)
        return;
    removeUINode(name, true);
    if (JXPageViewVertical* v = makePageView<JXPageViewVertical>(pages, w, h, spacing))
        addToFather(v, parent, name, UI_TYPE_PAGE_VIEW_VERTICAL, father);
}

void UIManager::createCity(const char* name, const char* father, int w, int h)
{
    engine::Node* parent = getNode(father);
    if (parent == nullptr)
        return;
    removeUINode(name, true);
    JXPVCityView* v = JXPVCityView::create(engine::Size(PixelToPoint(w / 1000.0f), PixelToPoint(h / 1000.0f)));
    if (v == nullptr)
        return;
    // The view is registered and in the tree before initCityView runs. City_Set is given the name
    // and not the pointer, so the name has to be registered by then.
    addToFather(v, parent, name, UI_TYPE_CITY, father);
    v->initCityView();
    City_Set::getInstance()->init(name);
}

// Measures a style's picture without creating a node, in thousandths of a pixel, the same unit in
// which the create commands take sizes. It can load an atlas or a texture into the caches on the
// way. 0 means that the style was not found, its names were refused or its picture could not be
// loaded.
int UIManager::getPictureWideHeight(const char* style, bool height)
{
    auto rec = byName<UIStyleInfoReader>(style);
    if (!rec || !safeStyle(*rec))
        return 0;
    float v = 0;
    if (!rec->atlas.str().empty()) {
        std::string plist = "ui/" + rec->atlas.str() + ".plist";
        engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
        if (!cache->isLoaded(plist))
            cache->addSpriteFramesWithFile(plist);
        engine::SpriteFrame* f = cache->spriteFrameByName(rec->image.str());
        if (f == nullptr)
            return 0;
        v = height ? f->getRect().size.height : f->getRect().size.width;
    } else {
        engine::Texture2D* t = engine::TextureCache::getInstance()->addImage("ui/" + rec->image.str());
        if (t == nullptr)
            return 0;
        v = height ? t->getContentSize().height : t->getContentSize().width;
    }
    // The factor of 1000 is applied before the cast, so fractions of a pixel survive: a picture
    // 12.5 pixels wide is reported as 12500.
    return (int)PointToPixel(v * 1000);
}
