// Property commands: scripts read and change named nodes after creation.
#include <algorithm>
#include <cmath>

#include "config/presentation.h"
#include "engine/assets/SpriteFrame.h"
#include "engine/assets/Texture.h"
#include "engine/effects/Particles.h"
#include "framework/service/Module.h"
#include "ui/UIFactories.h"
#include "ui/UIManager.h"
#include "ui/views/JXPVRoleHeadView.h"

#include "armature/Armature.h"
#include "ui/input/JXRZTextFieldTTFWithCursor.h"
#include "ui/widgets/JXButton.h"
#include "ui/widgets/JXGraySprite.h"
#include "ui/widgets/JXLabelBMFont.h"
#include "ui/widgets/JXLabelTTF.h"
#include "ui/widgets/JXLayerColor.h"
#include "ui/widgets/JXProgressBar.h"
#include "ui/widgets/JXProgressTimer.h"
#include "ui/widgets/JXScale9Sprite.h"

namespace {
// Converts the scripts' thousandths of a pixel to points: 12500 is 12.5 pixels, which PixelToPoint
// then scales.
float P(int v)
{
    return UIManager::PixelToPoint(v / 1000.0f);
}

// The reverse of P, for values going back to scripts. The cast cuts toward zero, so a round trip
// can lose one thousandth.
int toThousandths(float points)
{
    return (int)(UIManager::PointToPixel(points) * 1000);
}

// Checks the type tag in the record and then the real class of the node. It gives null for a
// missing record, another type or an empty node, so callers need one test. T may be a base class,
// as with engine::Sprite below.
template <class T> T* as(UINodeInfo* info, int type)
{
    return info != nullptr && info->nodeType == type ? dynamic_cast<T*>(info->node) : nullptr;
}

// Null when the colour table is not loaded, the name is null or the lookup finds nothing.
std::shared_ptr<const Config::UIColor> colourOf(const char* name)
{
    UIColorInfoReader* r = Tarvik::Module<UIColorInfoReader>::m_instance;
    return r && name ? r->getItemFromName(name) : nullptr;
}

// Both names of a style end up in paths under ui/, so a record with a name that isSafeResourceName
// refuses is treated as missing. An empty atlas is allowed and means the image is a file of its
// own.
std::shared_ptr<const Config::UIStyle> styleOf(const char* name)
{
    UIStyleInfoReader* r = Tarvik::Module<UIStyleInfoReader>::m_instance;
    auto rec = r && name ? r->getItemFromName(name) : nullptr;
    if (!rec || !isSafeResourceName(rec->image.str().c_str()) ||
        (!rec->atlas.str().empty() && !isSafeResourceName(rec->atlas.str().c_str())))
        return nullptr;
    return rec;
}

// For styles with an atlas name. The plist is loaded on first use, and later calls find the frame
// in the cache. The result can be null, so callers keep the old picture in that case.
engine::SpriteFrame* atlasFrame(const Config::UIStyle& rec)
{
    std::string plist = "ui/" + rec.atlas.str() + ".plist";
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    if (!cache->isLoaded(plist))
        cache->addSpriteFramesWithFile(plist);
    return cache->spriteFrameByName(rec.image.str());
}
} // namespace

// Takes whole pixels, while getUIPos answers in thousandths: a value read there must be divided by
// 1000 before it is set here.
void UIManager::setUINodePostion(const char* name, float x, float y)
{
    if (engine::Node* n = getNode(name))
        n->setPosition(engine::Point(PixelToPoint(x), PixelToPoint(y)));
}

// A missing node gives 0, which the caller cannot tell from a real position of 0.
int UIManager::getUIPos(const char* name, bool yAxis, bool world)
{
    UINodeInfo* info = getNodeInfoFromName(name);
    if (info == nullptr || info->node == nullptr)
        return 0;
    // The world position is that of the node's anchor, since (0, 0) is taken relative to it.
    engine::Point p = world ? info->node->convertToWorldSpaceAR(engine::Point(0, 0)) : info->node->getPosition();
    return toThousandths(yAxis ? p.y : p.x);
}

engine::Point UIManager::nodePosConvertToWorldSpaceAR(const char* name)
{
    engine::Node* n = getNode(name);
    return n ? n->convertToWorldSpaceAR(engine::Point(0, 0)) : engine::Point(0, 0);
}

// Hundredths of the node's size: 50, 50 sets the anchor to 0.5, 0.5, the centre.
void UIManager::setAnchorPoint(const char* name, int x, int y)
{
    if (engine::Node* n = getNode(name))
        n->setAnchorPoint(engine::Point(x / 100.0f, y / 100.0f));
}

void UIManager::setVisible(const char* name, bool visible)
{
    if (engine::Node* n = getNode(name))
        n->setVisible(visible);
}

bool UIManager::getUIObjectIsVisiable(const char* name)
{
    UINodeInfo* info = getNodeInfoFromName(name);
    return info != nullptr && info->node != nullptr && info->node->isVisible();
}

// Replaces the scale of one axis, where setUIWideHeight multiplies it. 150 sets 1.5 however often
// it is called.
void UIManager::setScale(const char* name, bool yAxis, int percent)
{
    engine::Node* n = getNode(name);
    if (n == nullptr)
        return;
    if (yAxis)
        n->setScaleY(percent / 100.0f);
    else
        n->setScaleX(percent / 100.0f);
}

void UIManager::setRotate(const char* name, int degrees)
{
    if (engine::Node* n = getNode(name))
        n->setRotation((float)degrees);
}

void UIManager::setSkew(const char* name, bool yAxis, int degrees)
{
    engine::Node* n = getNode(name);
    if (n == nullptr)
        return;
    if (yAxis)
        n->setSkewY((float)degrees);
    else
        n->setSkewX((float)degrees);
}

// The order belongs to the parent, so a node that has none is left alone.
void UIManager::setPosZ(const char* name, int z)
{
    engine::Node* n = getNode(name);
    if (n != nullptr && n->getParent() != nullptr)
        n->getParent()->reorderChild(n, z);
}

int UIManager::getNodeZ(const char* name)
{
    UINodeInfo* info = getNodeInfoFromName(name);
    return info && info->node ? info->node->getZOrder() : 0;
}

// Moves the node to the start of its parent's child list and keeps the order of the others. From
// a, b, n the swaps give a, n, b and then n, a, b. flowArrange walks the same list, so this also
// changes the layout order.
void UIManager::setChildForeFront(const char* name)
{
    engine::Node* n = getNode(name);
    if (n == nullptr || n->getParent() == nullptr)
        return;
    n->setOrderOfArrival(0);
    // A reference to the parent's own list, so the swaps below take effect in the tree.
    std::vector<engine::Node*>& kids = n->getParent()->getChildren();
    auto it = std::find(kids.begin(), kids.end(), n);
    for (size_t i = (size_t)(it - kids.begin()); it != kids.end() && i > 0; --i)
        std::swap(kids[i], kids[i - 1]);
}

int UIManager::getControlHeightWide(const char* name, bool height)
{
    UINodeInfo* info = getNodeInfoFromName(name);
    if (info == nullptr || info->node == nullptr)
        return 0;
    engine::Size s = info->node->boundingBox().size;
    return toThousandths(height ? s.height : s.width);
}

// Changes one side of a node. A text label gets new layout dimensions, and other nodes are scaled
// until the content covers the wanted length.
void UIManager::setUIWideHeight(const char* name, bool height, int value)
{
    UINodeInfo* info = getNodeInfoFromName(name);
    if (info == nullptr || info->node == nullptr)
        return;
    if (JXLabelTTF* l = as<JXLabelTTF>(info, UI_TYPE_LABEL)) {
        engine::Size d = l->getDimensions();
        (height ? d.height : d.width) = P(value);
        l->setDimensions(d);
        // The stroke is set again at width 1.0 after each change to a label's size, text or
        // alignment. A width from setLabelStrokeSize must therefore be given again after such a
        // change.
        l->setStroke(1.0f);
        return;
    }
    engine::Node* n = info->node;
    // The content size does not include the scale. With a width of 200, a wanted 100 and a scale
    // of 2, the new scale is 100 / 200 * 2 = 1. Repeating a call compounds: 50 over 100 gives 0.5
    // and then 0.25.
    const engine::Size& cs = n->getContentSize();
    float extent = height ? cs.height : cs.width;
    if (extent == 0)
        return; // no size to scale from
    // The factor multiplies the current scale, as scripts expect.
    if (height)
        n->setScaleY(P(value) / extent * n->getScaleY());
    else
        n->setScaleX(P(value) / extent * n->getScaleX());
}

void UIManager::setColor(const char* name, int r, int g, int b)
{
    UINodeInfo* info = getNodeInfoFromName(name);
    if (info == nullptr || info->node == nullptr)
        return;
    // The casts keep the low eight bits, so components should be 0 to 255: 256 would become 0.
    engine::Color3B c((uint8_t)r, (uint8_t)g, (uint8_t)b);
    // Labels and sprites take the colour themselves. For other types it goes to the bones, if the
    // name has an armature.
    if (info->nodeType == UI_TYPE_LABEL || info->nodeType == UI_TYPE_SPRITE)
        info->node->setColor(c);
    else if (Armature* a = armatureOf(name))
        a->setBoneColor(c);
}

// Tries three targets in turn: the node itself for sprites and buttons, the node's armature, and
// last the armature inside a role-head view, which can be absent.
void UIManager::setOpacity(const char* name, int a)
{
    UINodeInfo* info = getNodeInfoFromName(name);
    if (info == nullptr || info->node == nullptr)
        return;
    // The node gets the value cut to eight bits, so 300 would become 44, while the armature
    // branches pass it on as it is.
    if (info->nodeType == UI_TYPE_SPRITE || info->nodeType == UI_TYPE_BUTTON)
        info->node->setOpacity((uint8_t)a);
    else if (Armature* armature = armatureOf(name))
        armature->setBoneAlpha(a);
    else if (JXPVRoleHeadView* head = roleHeadOf(name); head && head->getArmature())
        head->getArmature()->setBoneAlpha(a);
}

// Applies a colour from the table together with its alpha, so it also overwrites an opacity set
// before. Unlike setColor it covers input fields too.
void UIManager::setLabelColor(const char* name, const char* colorName)
{
    UINodeInfo* info = getNodeInfoFromName(name);
    auto c = colourOf(colorName);
    if (info == nullptr || info->node == nullptr || !c)
        return;
    if (info->nodeType == UI_TYPE_LABEL || info->nodeType == UI_TYPE_SPRITE || info->nodeType == UI_TYPE_INPUT) {
        info->node->setColor(engine::Color3B((uint8_t)c->red, (uint8_t)c->green, (uint8_t)c->blue));
        info->node->setOpacity((uint8_t)c->alpha);
    } else if (Armature* a = armatureOf(name)) {
        a->setBoneColor(engine::Color3B((uint8_t)c->red, (uint8_t)c->green, (uint8_t)c->blue));
        a->setBoneAlpha((uint8_t)c->alpha);
    }
}

// The meaning of state depends on the type: sprites and armatures get the number as it is, and a
// button reads 1 as grey and 0 as normal.
void UIManager::setSpriteState(const char* name, int state)
{
    UINodeInfo* info = getNodeInfoFromName(name);
    if (JXGraySprite* s = as<JXGraySprite>(info, UI_TYPE_SPRITE))
        s->setSpriteState(state);
    else if (JXButton* b = as<JXButton>(info, UI_TYPE_BUTTON)) {
        // Other states leave the button as it was.
        if (state == 0 || state == 1)
            b->setGray(state == 1);
    } else if (Armature* a = armatureOf(name)) {
        a->setBoneState(state);
    }
}

void UIManager::setSpriteBlendFunc(const char* name, int mode, int)
{
    engine::Sprite* s = as<engine::Sprite>(getNodeInfoFromName(name), UI_TYPE_SPRITE);
    if (s == nullptr)
        return;
    using namespace engine::blend;
    static const unsigned table[5][2] = {{ZERO, ZERO},
                                         {ONE, ONE},
                                         {SRC_COLOR, 0x306 /* DST_COLOR */},
                                         {ONE_MINUS_SRC_COLOR, 0x307 /* ONE_MINUS_DST_COLOR */},
                                         {SRC_ALPHA, DST_ALPHA}};
    // Keeps the index inside the five rows. A mode outside 0 to 4 gets the same factors as mode 0.
    if (mode >= 0 && mode < 5)
        s->setBlendFunc(engine::BlendFunc{table[mode][0], table[mode][1]});
    else
        s->setBlendFunc(engine::BlendFunc{ZERO, ZERO});
}

// Gives a button or a sprite the picture of a named style. The picture comes from an atlas frame
// when the style names an atlas, otherwise from a single file under ui/. If the style or frame is
// not found, the old picture stays.
void UIManager::setButtonImage(const char* name, const char* style)
{
    UINodeInfo* info = getNodeInfoFromName(name);
    auto rec = styleOf(style);
    if (info == nullptr || !rec)
        return;
    bool atlas = !rec->atlas.str().empty();
    if (JXButton* b = as<JXButton>(info, UI_TYPE_BUTTON)) {
        if (atlas) {
            if (engine::SpriteFrame* f = atlasFrame(*rec))
                b->changeSpriteFrame(f);
        } else {
            b->changeSpriteName(("ui/" + rec->image.str()).c_str());
        }
    } else if (engine::Sprite* s = as<engine::Sprite>(info, UI_TYPE_SPRITE)) {
        if (atlas) {
            if (engine::SpriteFrame* f = atlasFrame(*rec))
                s->setDisplayFrame(f);
        } else if (engine::Texture2D* t = engine::TextureCache::getInstance()->addImage("ui/" + rec->image.str())) {
            s->setTexture(t);
        }
    }
}

void UIManager::addButtonBackGround(const char* name, const char* style, int x, int y)
{
    JXButton* b = buttonOf(name);
    if (b == nullptr)
        return;
    // The sprite is made after the button is found, so no sprite is left without an owner when the
    // name is wrong.
    if (JXScale9Sprite* s = CreateTempScale9Sprite(style))
        b->addExtreaBackgroundSprite(s, P(x), P(y));
}

void UIManager::setButtonSuspendDragRange(const char* name, int x, int y)
{
    if (JXButton* b = buttonOf(name))
        b->setSuspendDragRange(P(x), P(y));
}

void UIManager::setTouchDownInsideLongTimeNotProcessRelease(const char* name, bool on)
{
    if (JXButton* b = buttonOf(name))
        b->setLongTimeNotProcessRelease(on);
}

// One way: it takes no flag and passes true, so calling it again does not switch the behaviour
// off.
void UIManager::setButtonMoveNotProcessRelease(const char* name)
{
    if (JXButton* b = buttonOf(name))
        b->setMoveNotProcessRelease(true);
}

void UIManager::setButtonTouchDownNotStopTransfer(const char* name)
{
    if (JXButton* b = buttonOf(name))
        b->setNotStopTransfer();
}

void UIManager::setUIObjectTouchEnable(const char* name, bool on)
{
    if (JXButton* b = buttonOf(name))
        b->setTouchEnabled(on);
}

// Sets the text on whichever of the three text types the node is. A null text counts as empty and
// clears it.
void UIManager::setULabelText(const char* name, const char* text)
{
    UINodeInfo* info = getNodeInfoFromName(name);
    std::string t = text ? text : "";
    if (JXLabelTTF* l = as<JXLabelTTF>(info, UI_TYPE_LABEL)) {
        l->setString(t);
        l->setStroke(1.0f);
    } else if (JXLabelBMFont* b = as<JXLabelBMFont>(info, UI_TYPE_PICTURE_LABEL)) {
        b->setString(t);
    } else if (JXRZTextFieldTTFWithCursor* f = as<JXRZTextFieldTTFWithCursor>(info, UI_TYPE_INPUT)) {
        f->setString(t);
    }
}

// Returns null for a node that is not a text type, so a script can tell that from an empty text.
const char* UIManager::getLabelText(const char* name)
{
    UINodeInfo* info = getNodeInfoFromName(name);
    if (JXLabelTTF* l = as<JXLabelTTF>(info, UI_TYPE_LABEL))
        m_labelText = l->getString();
    else if (JXLabelBMFont* b = as<JXLabelBMFont>(info, UI_TYPE_PICTURE_LABEL))
        m_labelText = b->getString();
    else if (JXRZTextFieldTTFWithCursor* f = as<JXRZTextFieldTTFWithCursor>(info, UI_TYPE_INPUT))
        m_labelText = f->getInputText();
    else
        return nullptr;
    // Points into m_labelText, which the next successful call overwrites. Copy the text before
    // asking for another label.
    return m_labelText.c_str();
}

void UIManager::setLabelStrokeSize(const char* name, float width)
{
    if (JXLabelTTF* l = as<JXLabelTTF>(getNodeInfoFromName(name), UI_TYPE_LABEL))
        l->setStroke(width);
}

void UIManager::setLabelStrokeColor(const char* name, const char* colorName)
{
    JXLabelTTF* l = as<JXLabelTTF>(getNodeInfoFromName(name), UI_TYPE_LABEL);
    auto c = colourOf(colorName);
    if (l == nullptr || !c)
        return;
    // The stroke width goes to 1.0 along with the colour, so a different width has to be set after
    // this call.
    l->setStroke(1.0f, engine::Color3B((uint8_t)c->red, (uint8_t)c->green, (uint8_t)c->blue));
    // The alpha is applied to the whole label, not just to its stroke.
    l->setOpacity((uint8_t)c->alpha);
}

void UIManager::setLabelSize(const char* name, int w, int h)
{
    // Points without pixel conversion, as scripts pass them.
    if (JXLabelTTF* l = as<JXLabelTTF>(getNodeInfoFromName(name), UI_TYPE_LABEL)) {
        // Thousandths of a point: 120000 gives 120 points. setUIWideHeight goes through P instead,
        // so the same number can give another size there.
        l->setDimensions(engine::Size(w / 1000.0f, h / 1000.0f));
        l->setStroke(1.0f);
    }
}

void UIManager::setAlignment(const char* name, bool vertical, int align)
{
    UINodeInfo* info = getNodeInfoFromName(name);
    if (JXLabelTTF* l = as<JXLabelTTF>(info, UI_TYPE_LABEL)) {
        if (vertical)
            l->setVerticalAlignment((engine::TextVAlignment)align);
        else
            l->setHorizontalAlignment((engine::TextHAlignment)align);
        l->setStroke(1.0f);
    } else if (JXRZTextFieldTTFWithCursor* f = as<JXRZTextFieldTTFWithCursor>(info, UI_TYPE_INPUT)) {
        if (vertical)
            f->setVerticalAlignment((engine::TextVAlignment)align);
        else
            f->setHorizontalAlignment((engine::TextHAlignment)align);
    }
}

// Both distances are converted to points and then cut to whole numbers, so less than one point
// becomes 0.
void UIManager::setPictureWaveShow(const char* name, int mode, int a, int b)
{
    if (JXLabelBMFont* l = as<JXLabelBMFont>(getNodeInfoFromName(name), UI_TYPE_PICTURE_LABEL))
        l->setWaveShow(mode, (int)P(a), (int)P(b));
}

void UIManager::setProgressBarValue(const char* name, int percent)
{
    if (JXProgressBar* b = as<JXProgressBar>(getNodeInfoFromName(name), UI_TYPE_PROGRESS_BAR))
        b->setValue(percent / 100.0f);
}

// Bars hold a fraction, so 0.756 comes back as 75: the cast drops the rest. A missing bar gives 0,
// like an empty one.
int UIManager::getProgressBarValue(const char* name)
{
    JXProgressBar* b = as<JXProgressBar>(getNodeInfoFromName(name), UI_TYPE_PROGRESS_BAR);
    return b ? (int)(b->getValue() * 100) : 0;
}

// The two ends are percentages and speed is in thousandths: 0, 80, 500 passes 0.0, 0.8 and 0.5 to
// the bar.
void UIManager::setProgressBarMovie(const char* name, int from, int to, int speed)
{
    if (JXProgressBar* b = as<JXProgressBar>(getNodeInfoFromName(name), UI_TYPE_PROGRESS_BAR))
        b->setMovie(from / 100.0f, to / 100.0f, speed / 1000.0f);
}

void UIManager::setProgressBarHideBackGround(const char* name, bool hide)
{
    if (JXProgressBar* b = as<JXProgressBar>(getNodeInfoFromName(name), UI_TYPE_PROGRESS_BAR))
        b->getBackgroundSprite()->setVisible(!hide);
}

void UIManager::setProgressBarReverseShow(const char* name, bool reverse)
{
    if (JXProgressBar* b = as<JXProgressBar>(getNodeInfoFromName(name), UI_TYPE_PROGRESS_BAR))
        b->setReverseShow(reverse);
}

// 1 selects the bar form, and other numbers fall back to the radial one.
void UIManager::setProgressTimerType(const char* name, int type)
{
    if (JXProgressTimer* t = as<JXProgressTimer>(getNodeInfoFromName(name), UI_TYPE_PROGRESS_TIMER))
        t->setType(type == 1 ? engine::ProgressTimer::BAR : engine::ProgressTimer::RADIAL);
}

void UIManager::setProgressTimerBarChangeRate(const char* name, int x, int y)
{
    if (JXProgressTimer* t = as<JXProgressTimer>(getNodeInfoFromName(name), UI_TYPE_PROGRESS_TIMER))
        t->setBarChangeRate(engine::Point(x / 1000.0f, y / 1000.0f));
}

void UIManager::setProgressTimerMidpoint(const char* name, int x, int y)
{
    if (JXProgressTimer* t = as<JXProgressTimer>(getNodeInfoFromName(name), UI_TYPE_PROGRESS_TIMER))
        t->setMidpoint(engine::Point(x / 1000.0f, y / 1000.0f));
}

// The timer takes the percentage itself, so 75 is passed as 75.0 and not as 0.75 as for a progress
// bar.
void UIManager::setProgressTimerPercentage(const char* name, int percent)
{
    if (JXProgressTimer* t = as<JXProgressTimer>(getNodeInfoFromName(name), UI_TYPE_PROGRESS_TIMER))
        t->setPercentage((float)percent);
}

void UIManager::setProgressTimerReverseDirection(const char* name, bool reverse)
{
    if (JXProgressTimer* t = as<JXProgressTimer>(getNodeInfoFromName(name), UI_TYPE_PROGRESS_TIMER))
        t->setReverseDirection(reverse);
}

// Works both ways: false resets the system, so it can run again after a stop.
void UIManager::setParticleSystemStop(const char* name, bool stop)
{
    engine::ParticleSystem* p = as<engine::ParticleSystem>(getNodeInfoFromName(name), UI_TYPE_PARTICLE);
    if (p == nullptr)
        return;
    if (stop)
        p->stopSystem();
    else
        p->resetSystem();
}

void UIManager::setParticlePosType(const char* name, int type)
{
    if (engine::ParticleSystem* p = as<engine::ParticleSystem>(getNodeInfoFromName(name), UI_TYPE_PARTICLE))
        p->setPositionType((engine::ParticleSystem::PositionType)type);
}

// Lines up the children that carry the given function code, in the order of the child list. One
// pass measures them and a second one places them; other children and the other axis are not
// touched.
void UIManager::flowArrange(const char* name, int code, int align, int spacingIn)
{
    UINodeInfo* info = getNodeInfoFromName(name);
    if (info == nullptr || info->node == nullptr)
        return;
    float spacing = P(spacingIn);
    // Values up to 2 arrange along x and higher ones along y.
    bool horizontal = align <= 2;
    std::vector<engine::Node*> listed;
    float total = 0;
    for (engine::Node* child : info->node->getChildren()) {
        if (!getIsHasUIFunction(child, code))
            continue;
        engine::Size b = child->boundingBox().size;
        // Spacing counts between children and not before the first: sizes 50 and 70 with spacing
        // 10 make 130.
        total += (horizontal ? b.width : b.height) + (listed.empty() ? 0 : spacing);
        listed.push_back(child);
    }
    engine::Size own = info->node->boundingBox().size;
    float start = 0;
    switch (align) {
    // Centres the row: in a width of 300, a total of 130 starts at 150 - 65 = 85.
    case 0: start = own.width / 2 - total / 2; break;
    case 1: start = 0; break;
    case 2: start = own.width; break;
    case 3: start = own.height / 2 - total / 2; break;
    case 4: start = own.height; break;
    default: start = 0; break;
    }
    // The anchor share is added because a position refers to the anchor. From 85, a 50 wide child
    // with anchor 0.5 goes to 110; the next one starts at 85 + 50 + 10 = 145 and, at 70 wide, goes
    // to 180.
    for (engine::Node* child : listed) {
        engine::Size b = child->boundingBox().size;
        float e = horizontal ? b.width : b.height;
        if (horizontal)
            child->setPositionX(start + e * child->getAnchorPoint().x);
        else
            child->setPositionY(start + e * child->getAnchorPoint().y);
        start += e + spacing;
    }
}


