// Role-head views: a frame showing a role model's armature.
#include "armature/Armature.h"
#include "ui/UIManager.h"
#include "ui/views/JXPVRoleHeadView.h"

namespace {

// The size in whole pixels (thousandths divided with integer division), in points.
engine::Size headSize(int w, int h)
{
    // The integer division drops part pixels before the conversion: 1999 counts as 1 pixel, and
    // anything below 1000 as 0.
    return engine::Size(UIManager::PixelToPoint((float)(w / 1000)), UIManager::PixelToPoint((float)(h / 1000)));
}

} // namespace

void UIManager::createRoleHeadUINode(const char* name, const char* father, int roleModelId, int w, int h)
{
    engine::Node* parent = getNode(father);
    if (parent == nullptr)
        return;
    // Comes after the parent check, so a wrong father leaves an existing node of this name in
    // place.
    removeUINode(name, true);
    if (JXPVRoleHeadView* v = JXPVRoleHeadView::create(headSize(w, h), roleModelId))
        addToFather(v, parent, name, UI_TYPE_ROLE_HEAD, father);
}

void UIManager::createRoleHeadUINode2(const char* name, const char* father, int roleModelId, int w, int h, int f)
{
    engine::Node* parent = getNode(father);
    if (parent == nullptr)
        return;
    removeUINode(name, true);
    // The extra value is in hundredths of a pixel, unlike the sizes: 250 is 2.5 pixels before the
    // conversion to points.
    if (JXPVRoleHeadView* v = JXPVRoleHeadView::create(headSize(w, h), roleModelId, PixelToPoint(f / 100.0f)))
        addToFather(v, parent, name, UI_TYPE_ROLE_HEAD, father);
}

// Null unless the record is tagged as a role head and its node really is one. setOpacity also uses
// it.
JXPVRoleHeadView* UIManager::roleHeadOf(const char* name)
{
    UINodeInfo* info = getNodeInfoFromName(name);
    if (info == nullptr || info->nodeType != UI_TYPE_ROLE_HEAD)
        return nullptr;
    return dynamic_cast<JXPVRoleHeadView*>(info->node);
}

void UIManager::setRoleHeadModelPos(const char* name, int mode)
{
    JXPVRoleHeadView* v = roleHeadOf(name);
    Armature* a = v ? v->getArmature() : nullptr;
    // Mode 1 puts the model's y at 0 and keeps its x; other modes do nothing.
    if (a != nullptr && mode == 1)
        a->setPosition(a->getPosition().x, 0);
}
