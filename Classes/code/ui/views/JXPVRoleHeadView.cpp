// The role-head view: the role model's armature fitted into its frame, playing "idle".
#include "ui/views/JXPVRoleHeadView.h"

#include <cstdlib>

#include "armature/ArmatureAnimation.h"
#include "armature/ConnectionData.h"
#include "config/models.h"
#include "engine/Director.h"
#include "ui/UIFactories.h"
#include "ui/UIManager.h"
#include "ui/UINodeInfo.h"
#include "ui/widgets/JXGraySprite.h"

JXPVRoleHeadView* JXPVRoleHeadView::create(const engine::Size& viewSize, int roleModelId)
{
    auto* v = new JXPVRoleHeadView();
    if (!v->initRoleHead(viewSize, roleModelId, false, 1.0f)) {
        delete v;
        return nullptr;
    }
    v->autorelease();
    return v;
}

JXPVRoleHeadView* JXPVRoleHeadView::create(const engine::Size& viewSize, int roleModelId, float scale)
{
    auto* v = new JXPVRoleHeadView();
    if (!v->initRoleHead(viewSize, roleModelId, true, scale)) {
        delete v;
        return nullptr;
    }
    v->autorelease();
    return v;
}

float JXPVRoleHeadView::pictureScale(const std::string& imagePath)
{
    // Without "__" the whole path is split; the number must be present and at least 1.
    const size_t mark = imagePath.find("__");
    const std::string rest = mark == std::string::npos ? imagePath : imagePath.substr(mark + 2);
    const size_t dot = rest.find('.');
    if (dot == std::string::npos)
        return 1.0f;
    const int v = std::atoi(rest.substr(0, dot).c_str());
    return v >= 1 ? v / 100.0f : 1.0f;
}

bool JXPVRoleHeadView::initRoleHead(const engine::Size& given, int roleModelId, bool scaled, float k)
{
    auto* models = Tarvik::Module<RoleModelInfoReader>::m_instance;
    auto model = models ? models->getItem((uint32_t)roleModelId) : nullptr;
    JXGraySprite* container = model ? CreateTempSprite("alpha") : nullptr;
    if (!container)
        return false;
    container->setAnchorPoint(engine::Point(0, 0));
    container->setPosition(0, 0);
    const engine::Size own((float)model->width, (float)model->height);
    if (!initWithViewSize(scaled ? own : given, container))
        return false;
    setTouchEnabled(false);
    setClippingToBounds(false);
    setClipped(false);
    setAnchorPoint(engine::Point(0, 0));
    setPosition(0, 0);
    if (!scaled)
        container->setContentSize(given);

    const std::string folder = model->firstName.str();
    const std::string skeleton = model->skeleton.str();
    const std::string image = model->texture.str();
    // Names from the table stay below the resource folders.
    if (!isSafeResourceName(folder.c_str()) || !isSafeResourceName(skeleton.c_str()) ||
        !isSafeResourceName(image.c_str()) || !isSafeResourceName(model->atlas.c_str()))
        return true;
    ConnectionData::sharedConnectionData()->addData(("char/" + folder + "/" + skeleton + ".xml").c_str());
    UIManager::getInstance()->addSpriteFramesWithFile(folder.c_str(), model->atlas.c_str(), image.c_str());
    const float picture = pictureScale("char/" + folder + "/" + image + g_pImageFileExtension);
    m_armature = Armature::create(skeleton.c_str(), skeleton.c_str(), container, image.c_str(), picture, 0, false,
                                  nullptr);
    if (!m_armature)
        return true;
    m_armature->setVisible(true);
    const float s = engine::Director::getInstance()->getContentScaleFactor();
    if (scaled) {
        const float defaultScale = model->scale / 100.0f;
        const float armatureScale = k * s * defaultScale;
        m_armature->setDefaultScale(defaultScale);
        m_armature->setScale(armatureScale);
        m_armature->getAnimation()->playTo("idle", 0, 0, false, 0);
        m_armature->setPosition(given.width * 0.5f - model->width * armatureScale * 0.5f,
                                model->height * armatureScale);
        m_childScale = k;
    } else {
        m_armature->setDefaultScale(UIManager::PixelToPoint(model->scale / 100.0f));
        const float fit = model->width > 0 && model->height > 0
                              ? std::min(given.width / model->width, given.height / model->height)
                              : 1.0f;
        m_armature->setScale(fit * s / picture);
        m_armature->getAnimation()->playTo("idle", 1, 0, false, 0);
        m_childScale = fit;
        m_armature->setPosition(given.width * 0.5f, (given.height - model->height * fit) * 0.5f);
    }
    return true;
}

void JXPVRoleHeadView::setScaleX(float x)
{
    if (!m_container)
        return;
    for (engine::Node* child : m_container->getChildren())
        child->setScaleX(child->getScaleX() * x);
}
