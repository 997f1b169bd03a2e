// Role-head views: a frame showing a role model's armature.
#include "ui/UIManager.h"

// The role-head view shows a skeletal armature, which is not part of this
// build yet: no view is made and no node of type 11 exists.
void UIManager::createRoleHeadUINode(const char*, const char*, int, int, int) {}
void UIManager::createRoleHeadUINode2(const char*, const char*, int, int, int, int) {}
void UIManager::setRoleHeadModelPos(const char*, int) {}
