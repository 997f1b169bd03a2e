// A building's node on the city map: its grass, armature, grid, arrows and labels, and its
// placement and tutorial pointer.
#include "ui/widgets/CanDragLayer.h"

#include <cmath>
#include <cstdlib>

#include "armature/Armature.h"
#include "armature/ArmatureActions.h"
#include "armature/ArmatureAnimation.h"
#include "armature/ConnectionData.h"
#include "config/models.h"
#include "config/presentation.h"
#include "engine/Director.h"
#include "engine/Touch.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/assets/Texture.h"
#include "modules/city/City_Set.h"
#include "modules/tutorial/Novice_Set.h"
#include "modules/property/Property_Set.h"
#include "ui/UIFactories.h"
#include "ui/UIManager.h"
#include "ui/widgets/JXButton.h"
#include "ui/widgets/JXGraySprite.h"
#include "ui/widgets/JXLabelTTF.h"

namespace {

const float g_progressBarOffset = 2.0f;
const float g_progressCountDownOffset = 6.0f;
const float g_progressPosRaito = 0.9f;
const int SelectionBlinkTag = 1010;
const char* const WorkingAnimations[] = {"idle", "working", "empty", "half", "full", "building"};

float P(float v) { return UIManager::PixelToPoint(v); }

City_Set& city() { return *City_Set::getInstance(); }

// A label of a UI font and colour; null unless both records exist.
JXLabelTTF* styledLabel(const std::string& text, const char* fontName, float pixels, const char* colourName)
{
    auto* fonts = Tarvik::Module<UIFontInfoReader>::m_instance;
    auto* colours = Tarvik::Module<UIColorInfoReader>::m_instance;
    auto font = fonts ? fonts->getItemFromName(fontName) : nullptr;
    auto colour = colours ? colours->getItemFromName(colourName) : nullptr;
    if (!font || !colour)
        return nullptr;
    JXLabelTTF* l = JXLabelTTF::create(text, font->font.str(), P(pixels));
    if (!l)
        return nullptr;
    l->setColor(engine::Color3B((uint8_t)colour->red, (uint8_t)colour->green, (uint8_t)colour->blue));
    l->setStroke(2.0f, engine::Color3B(0, 0, 0));
    return l;
}

} // namespace

CanDragLayer* CanDragLayer::create(float width, float height, int n, int templateId, const char* spriteName)
{
    CanDragLayer* l = new CanDragLayer();
    if (!l->initWithTemplateId(width, height, n, templateId, spriteName)) {
        delete l;
        return nullptr;
    }
    l->autorelease();
    l->setTouchEnabled(true);
    return l;
}

float CanDragLayer::textureScale(const std::string& imagePath)
{
    size_t at = imagePath.find("__");
    if (at == std::string::npos)
        return 1.0f;
    std::string rest = imagePath.substr(at + 2);
    size_t dot = rest.find('.');
    if (dot == std::string::npos)
        return 1.0f; // one part only
    const int v = std::atoi(rest.substr(0, dot).c_str());
    return v >= 1 ? v / 100.0f : 1.0f;
}

bool CanDragLayer::initWithColor(const engine::Color4B& colour, float w, float h)
{
    if (!JXLayerColor::initWithColor(colour, w, h))
        return false;
    scheduleUpdate();
    return true;
}

bool CanDragLayer::initWithTemplateId(float w, float h, int n, int templateId, const char* spriteName)
{
    auto* models = Tarvik::Module<RoleModelInfoReader>::m_instance;
    auto model = models ? models->getItem((uint32_t)templateId) : nullptr;
    if (!model)
        return false;
    m_n = n;
    m_width = (int)w;
    m_height = (int)h;
    if (!initWithColor(engine::Color4B(0, 0, 0, 0), w, h))
        return false;
    setAnchorPoint(engine::Point(0, 0));
    addGrass(w);

    const std::string folder = model->firstName.str();
    const std::string skeleton = model->skeleton.str();
    const std::string image = model->texture.str();
    const std::string xml = "char/" + folder + "/" + skeleton + ".xml";
    const std::string imagePath = "char/" + folder + "/" + image + g_pImageFileExtension;

    if (JXGraySprite* base = spriteName ? CreateTempSprite(spriteName) : nullptr) {
        addChild(base, -10);
        base->setAnchorPoint(engine::Point(0.5f, 0));
        base->setPosition(m_width / 2.0f, 0);
        if (base->getTexture())
            base->getTexture()->setAntiAliasTexParameters();
        base->setScale(model->scale / 100.0f * 4.0f);
        m_base = base;
    }
    // Names from the table stay below the resource folders.
    if (isSafeResourceName(folder.c_str()) && isSafeResourceName(skeleton.c_str()) &&
        isSafeResourceName(image.c_str()) && isSafeResourceName(model->atlas.c_str())) {
        ConnectionData::sharedConnectionData()->addData(xml.c_str());
        UIManager::getInstance()->addSpriteFramesWithFile(folder.c_str(), model->atlas.c_str(), image.c_str());
        m_armature = Armature::create(skeleton.c_str(), skeleton.c_str(), this, image.c_str(), textureScale(imagePath),
                                      0, false, nullptr);
    }
    if (m_armature) {
        m_armature->setVisible(true);
        m_armature->setDefaultScale(model->scale / 100.0f);
        m_armature->setPosition(w / 2, 0);
        m_armature->getAnimation()->playTo("idle", -1, -1, true, 0);
    }
    addButtons(w, h);
    return true;
}

void CanDragLayer::addGrass(float w)
{
    UIManager* ui = UIManager::getInstance();
    const float s = engine::Director::getInstance()->getContentScaleFactor();
    const float tw = ui->getPictureWideHeight("grass0", false) / 2000.0f / s - 1;
    const float th = ui->getPictureWideHeight("grass0", true) / 2000.0f / s - 1;
    for (int a = 0; a < m_n; ++a) {
        for (int b = 0; b < m_n; ++b) {
            JXGraySprite* g = CreateTempSprite("grass0");
            if (!g)
                continue;
            addChild(g, -10);
            g->setPosition(w / 2 + a * tw - b * tw, th + a * th + b * th);
            g->setOpacity(255);
            m_grass.push_back(g);
        }
    }
}

void CanDragLayer::addButtons(float w, float h)
{
    m_cancel = CreateTempButton("zui_20");
    if (m_cancel) {
        addChild(m_cancel);
        m_cancel->setPosition(engine::Point(w / 2 - P(80), h + P(30)));
        m_cancel->addTargetWithActionForControlEvents(
            this,
            [](engine::Ref*, unsigned) {
                // A tutorial that guides the placement keeps it going.
                if (!Novice_Set::getInstance()->Novice_Set_noviceCreateBuilding())
                    city().City_Set_cancelCurCreateBuilding();
            },
            engine::control::TOUCH_UP_INSIDE);
    }
    m_confirm = CreateTempButton("zui_21");
    if (m_confirm) {
        addChild(m_confirm);
        m_confirm->setPosition(engine::Point(w / 2 + P(80), h + P(30)));
        m_confirm->addTargetWithActionForControlEvents(
            this, [](engine::Ref*, unsigned) { city().City_Set_createCurCreateingBuilding(); },
            engine::control::TOUCH_UP_INSIDE);
        if (Novice_Set::getInstance()->Novice_Set_noviceCreateBuilding())
            pointAt(m_confirm);
    }
}

// The tutorial's bouncing pointer on a button.
void CanDragLayer::pointAt(engine::Node* button)
{
    JXGraySprite* mouse = CreateTempSprite("novice_mouse");
    if (!mouse)
        return;
    button->addChild(mouse);
    mouse->runAction(engine::RepeatForever::create(engine::Sequence::createWithTwoActions(
        engine::MoveBy::create(0.5f, engine::Point(0, P(50))), engine::MoveBy::create(0.5f, engine::Point(0, -P(50))))));
}

void CanDragLayer::update(float)
{
    if (m_requestedWorking == NO_CHANGE || m_requestedWorking == m_workingShown)
        return;
    m_workingShown = m_requestedWorking;
    m_requestedWorking = NO_CHANGE;
    if (m_armature && m_workingShown >= 0 && m_workingShown <= BUILDING)
        m_armature->getAnimation()->playTo(WorkingAnimations[m_workingShown], -1, -1, true, 0);
}

void CanDragLayer::registerWithTouchDispatcher()
{
    engine::Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, m_priority,
                                                                              m_state != UNSELECTED);
}

void CanDragLayer::reRegister()
{
    if (!isTouchEnabled() || !isRunning())
        return;
    engine::TouchDispatcher* d = engine::Director::getInstance()->getTouchDispatcher();
    d->removeDelegate(this);
    d->addTargetedDelegate(this, m_priority, m_state != UNSELECTED);
}

void CanDragLayer::setAnswerPriority(int p)
{
    if (p != m_priority || m_priorityRefresh) {
        m_priority = p;
        reRegister();
    }
    m_priorityRefresh = false;
}

bool CanDragLayer::onTouchBegan(engine::Touch* touch)
{
    if (!g_GetNodeVisible(this))
        return false;
    if (m_state != PLACING)
        m_tapCandidate = true;
    m_touchStartInView = touch->getLocationInView();
    const engine::Size& size = getContentSize();
    const float hw = g_GetNodeScaleX(this, size.width / 2);
    const float hh = g_GetNodeScaleY(this, size.height / 2);
    const engine::Point origin = convertToWorldSpace(engine::Point(0, 0));
    const engine::Point c(origin.x + hw, origin.y + hh);
    const engine::Point p = touch->getLocation();
    const float dx = std::fabs(p.x - c.x);
    const bool claimed = hw != 0 && dx <= std::fabs(hw) && std::fabs(p.y - c.y) <= std::fabs(hh * (hw - dx) / hw);
    if (!claimed) {
        m_tapCandidate = false;
        return false;
    }
    m_touchPoint = p;
    m_nodeStart = getPosition();
    return true;
}

void CanDragLayer::onTouchMoved(engine::Touch* touch)
{
    const engine::Point now = touch->getLocation();
    if (m_state != UNSELECTED) {
        float scale = city().City_Set_getCityScale();
        if (scale == 0)
            scale = 1;
        m_nodeStart = m_nodeStart + (now - m_touchPoint) * (1 / scale);
        m_touchPoint = now;
        city().City_Set_notifyNodeMove(this, CityPoint{m_nodeStart.x, m_nodeStart.y});
    }
    const engine::Point v = touch->getLocationInView();
    const float dx = v.x - m_touchStartInView.x, dy = v.y - m_touchStartInView.y;
    if (m_tapCandidate && std::sqrt(dx * dx + dy * dy) > g_minScaleStartMoveDistance)
        m_tapCandidate = false;
}

void CanDragLayer::onTouchEnded(engine::Touch*)
{
    const bool tap = m_tapCandidate;
    m_tapCandidate = false;
    if (m_state == PLACING)
        city().City_Set_notifyNodeRelease(this);
    else if (tap)
        city().City_Set_selectBuilding(this);
}

void CanDragLayer::onTouchCancelled(engine::Touch*)
{
    m_tapCandidate = false;
    city().City_Set_notifyNodeRelease(this);
}

void CanDragLayer::setSelected(bool on)
{
    showDir(on);
    if (on && m_state != SELECTED) {
        m_state = SELECTED;
        if (m_armature) {
            auto* blink = engine::RepeatForever::create(engine::Sequence::createWithTwoActions(
                ArmatureColorChange::create(0.5f, engine::Color3B(255, 255, 255), engine::Color3B(127, 127, 127)),
                ArmatureColorChange::create(0.5f, engine::Color3B(127, 127, 127), engine::Color3B(255, 255, 255))));
            blink->setTag(SelectionBlinkTag);
            m_armature->runAction(blink);
            m_armature->runAction(engine::Sequence::createWithTwoActions(engine::ScaleTo::create(0.08f, 1.1f),
                                                                         engine::ScaleTo::create(0.08f, 1.0f)));
        }
    } else if (!on && m_state != UNSELECTED) {
        m_state = UNSELECTED;
        if (m_armature) {
            m_armature->stopActionByTag(SelectionBlinkTag);
            m_armature->setBoneColor(engine::Color3B(255, 255, 255));
            m_armature->setScaleX(1.0f);
            m_armature->setScaleY(1.0f);
        }
    }
    if (m_confirm)
        m_confirm->setVisible(false);
    if (m_cancel)
        m_cancel->setVisible(false);
    showBuildingGrassPutUpState(false);
    if (on)
        refreshNameAndLevel();
    showName(on);
}

void CanDragLayer::setBuildCraftId(int craftId)
{
    m_craftId = craftId;
    refreshNameAndLevel();
}

void CanDragLayer::refreshNameAndLevel()
{
    updateName(city().City_Set_getCraftName(m_craftId).c_str(),
               Property_Set::getInstance()->Property_Set_getCraftLv(m_craftId));
}

void CanDragLayer::updateName(const char* name, int level)
{
    const float base = g_progressBarOffset + g_progressCountDownOffset + 36;
    const std::string text = name ? name : "";
    if (text != m_nameShown) {
        m_nameShown = text;
        if (!m_nameLabel) {
            m_nameLabel = styledLabel(text, "BaseFont_1", 30, "IC_047");
            if (m_nameLabel) {
                addChild(m_nameLabel, 150);
                m_nameLabel->setPosition(m_width / 2.0f, m_height * g_progressPosRaito + P(base + 30));
            }
        }
    }
    if (level == 0)
        level = 1;
    if (level != m_levelShown) {
        m_levelShown = level;
        const std::string levelText = "Level " + std::to_string(level);
        if (!m_levelLabel) {
            m_levelLabel = styledLabel(levelText, "Helvetica", 26, "IC_048");
            if (m_levelLabel) {
                addChild(m_levelLabel, 150);
                m_levelLabel->setPosition(m_width / 2.0f, m_height * 0.9f + P(base));
            }
        } else {
            // A later level shows in the label made the first time.
            m_levelLabel->setString(levelText);
        }
    }
}

void CanDragLayer::showName(bool on)
{
    if (m_nameLabel)
        m_nameLabel->setVisible(on);
    if (m_levelLabel)
        m_levelLabel->setVisible(on);
}

void CanDragLayer::showDir(bool on)
{
    static const char* const names[4] = {"zui_movedir_01", "zui_movedir_02", "zui_movedir_03", "zui_movedir_04"};
    for (int k = 0; k < 4; ++k) {
        if (!m_arrows[k]) {
            m_arrows[k] = CreateTempSprite(names[k]);
            if (!m_arrows[k])
                continue;
            addChild(m_arrows[k], -1);
            const engine::Size& s = m_arrows[k]->getContentSize();
            const float left = m_width * 0.25f - P(s.width / 2), right = m_width * 0.75f + P(s.width / 2);
            const float top = m_height * 0.75f + P(s.height / 2), bottom = m_height * 0.25f - P(s.height / 2);
            const engine::Point at[4] = {{left, top}, {left, bottom}, {right, bottom}, {right, top}};
            m_arrows[k]->setPosition(at[k]);
        }
        m_arrows[k]->setVisible(on);
    }
}

void CanDragLayer::setBuildingGrassPutUpState(int state)
{
    if (state != GREEN && state != RED)
        return;
    const std::string name = (state == RED ? "hongge" : "lvge") + std::to_string(m_n);
    if (m_grid) {
        if (state == m_gridState)
            return;
        if (engine::Texture2D* t = CreateTempTexture2D(name.c_str())) {
            t->setAliasTexParameters();
            m_grid->setTexture(t);
        }
        m_gridState = state;
        return;
    }
    m_grid = CreateTempSprite(name.c_str());
    if (!m_grid)
        return;
    m_gridState = state;
    addChild(m_grid, -5);
    m_grid->setAnchorPoint(engine::Point(0.5f, 0));
    m_grid->setPosition(m_width / 2.0f, 0);
    if (m_grid->getTexture())
        m_grid->getTexture()->setAntiAliasTexParameters();
    m_grid->setScale(2.0f);
}

void CanDragLayer::setBuildingCanBuild(bool ok)
{
    setBuildingGrassPutUpState(ok ? GREEN : RED);
    showBuildingGrassPutUpState(true);
    if (m_confirm)
        m_confirm->setEnabled(ok);
}

void CanDragLayer::showBuildingGrassPutUpState(bool on)
{
    if (m_grid)
        m_grid->setVisible(on);
}
