// The UI manager's armature commands: creating named armatures, hanging UI
// nodes on their bones, playing their movements, the list-frame animation of
// sprites and the character atlases.
#include <cstdlib>
#include <cstring>

#include "armature/Armature.h"
#include "armature/ArmatureAnimation.h"
#include "armature/Bone.h"
#include "armature/ConnectionData.h"
#include "config/bones.h"
#include "config/presentation.h"
#include "engine/actions/CompositeActions.h"
#include "engine/assets/SpriteFrame.h"
#include "engine/assets/Texture.h"
#include "engine/widgets/Animation.h"
#include "engine/widgets/Sprite.h"
#include "modules/battle/Competition_Set.h"
#include "script/task/DelayTaskGroupManage.h"
#include "ui/UIFactories.h"
#include "ui/UIManager.h"
#include "ui/views/JXPVRoleHeadView.h"
#include "ui/widgets/JXGraySprite.h"

namespace {

// Turns tween lengths, which count frames, into time: 60 frames are 2 seconds.
const float kFPS = 30.0f;
// Marks the action that playListFrame runs, so the next call can stop it and leave the node's
// other actions alone.
const int kListFrameTag = 2323;

// One rejected name refuses the whole command, so the create functions test their file names
// together before they load anything.
bool safe(std::initializer_list<const char*> names)
{
    for (const char* n : names)
        if (!isSafeResourceName(n))
            return false;
    return true;
}

// The battle speed factor while the battle-effect task group runs, else 1.
float battleFactor()
{
    DelayTaskGroupManage* groups = DelayTaskGroupManage::getInstance();
    return groups->getCurIsCompetitionEffect() ? groups->getCurCompetitionAccelerate() : 1.0f;
}

// Grid points of a bone display (code -> fx, fy); any other code is (0, 0).
engine::Point gridPoint(int code)
{
    // Codes 1 to 9 walk the grid column by column: fx is (code - 1) / 3 halves in whole numbers,
    // fy is (code - 1) % 3 halves. Code 8 is column 2, row 1, so (1, 0.5). Code 1 needs no case,
    // as the default already gives (0, 0).
    switch (code) {
    case 2: return {0.0f, 0.5f};
    case 3: return {0.0f, 1.0f};
    case 4: return {0.5f, 0.0f};
    case 5: return {0.5f, 0.5f};
    case 6: return {0.5f, 1.0f};
    case 7: return {1.0f, 0.0f};
    case 8: return {1.0f, 0.5f};
    case 9: return {1.0f, 1.0f};
    default: return {0.0f, 0.0f};
    }
}

// The integer after the first "__" of an atlas name, in hundredths; 1.0 without one.
float pictureScaleOf(const char* atlas)
{
    // For "hero__150", mark + 2 points at "150" and the result is 1.5. atoi stops at the first
    // character that is not a digit, so "hero__150_b" gives 1.5 as well.
    const char* mark = std::strstr(atlas, "__");
    return mark ? (float)std::atoi(mark + 2) / 100.0f : 1.0f;
}

} // namespace

// Null for an unknown name, for a node registered under another type and for an object that is not
// an Armature, so callers need one test.
Armature* UIManager::armatureOf(const char* name)
{
    UINodeInfo* info = getNodeInfoFromName(name);
    if (info == nullptr || info->nodeType != UI_TYPE_ARMATURE)
        return nullptr;
    return dynamic_cast<Armature*>(info->node);
}

// Last step of the three create commands. imagePath picks the overload of Armature::create; when
// it is null, pictureScale is ignored. The parent goes into that call, and no child is added here.
void UIManager::registerArmature(const char* name, const char* father, const char* armature, const char* imagePath,
                                 float pictureScale, bool hidden, float scale)
{
    engine::Node* parent = getNode(father);
    if (parent == nullptr)
        return;
    // An unknown father has returned by now with the old node intact. From here on the old node is
    // gone, even if the creation below fails.
    removeUINode(name, true);
    Armature* a = imagePath ? Armature::create(armature, armature, parent, imagePath, pictureScale, 0, false, nullptr)
                            : Armature::create(armature, armature, parent, 0, false, nullptr);
    if (a == nullptr)
        return;
    registerNode(name, a, UI_TYPE_ARMATURE, father);
    // playTo and playArmatureMovementTimed call setVisible(true), so an armature created hidden
    // comes into view when either starts a movement.
    if (hidden)
        a->setVisible(false);
    a->setDefaultScale(scale);
}

// A call refused by the checks loads nothing and keeps the old node. After them the order counts:
// connection data and frames are loaded before registerArmature creates the armature by its name.
void UIManager::createArmature(const char* name, const char* father, const char* armature, const char* xml,
                               const char* plist, const char* texture, float scale)
{
    if (getNode(father) == nullptr || !safe({xml, plist, texture}) || armature == nullptr)
        return;
    ConnectionData::sharedConnectionData()->addData(xml);
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(plist, texture);
    registerArmature(name, father, armature, nullptr, 1.0f, false, scale);
}

// Uses one name for the atlas and the image path, with a fixed picture scale of 1.5. The unnamed
// parameter is ignored; it keeps the argument list in step with createOffColorArmature.
void UIManager::createBigArmature(const char* name, const char* father, const char* armature, const char* xml,
                                  const char* folder, const char*, const char* atlas, float scale)
{
    if (getNode(father) == nullptr || !safe({xml, folder, atlas}) || armature == nullptr)
        return;
    ConnectionData::sharedConnectionData()->addData(xml);
    addSpriteFramesWithFile(folder, atlas, atlas);
    registerArmature(name, father, armature, atlas, 1.5f, true, scale);
}

// Differs from createBigArmature in its picture scale, which comes from the atlas name:
// "hero__200" gives 2.0, a name without the mark 1.0. base is left out of the name check because
// addSpriteFramesWithFile ignores that argument.
void UIManager::createOffColorArmature(const char* name, const char* father, const char* armature, const char* xml,
                                       const char* folder, const char* base, const char* atlas, float scale)
{
    if (getNode(father) == nullptr || !safe({xml, folder, atlas}) || armature == nullptr)
        return;
    ConnectionData::sharedConnectionData()->addData(xml);
    addSpriteFramesWithFile(folder, base, atlas);
    registerArmature(name, father, armature, atlas, pictureScaleOf(atlas), true, scale);
}

// ---- bones

Bone* UIManager::boneFor(const char* uiName, const char* armatureName, const char* boneName, engine::Node*& ui)
{
    UINodeInfo* info = getNodeInfoFromName(uiName);
    Armature* a = armatureOf(armatureName);
    Bone* bone = a ? a->getBone(boneName) : nullptr;
    // ui is written even when the result is null, so callers must test the returned bone before
    // they use it. A bone comes back only if the node exists too.
    ui = info ? info->node : nullptr;
    return ui && bone ? bone : nullptr;
}

// Moves the node under the display without cleanup: its actions keep running.
static void hangOn(engine::Node* ui, engine::Node* display)
{
    // Leaving the old parent may drop the last reference to the node. This extra one keeps it
    // alive until addChild has taken its own.
    ui->retain();
    ui->removeFromParentAndCleanup(false);
    display->addChild(ui);
    ui->release();
}

// Leaves the position alone: the coordinates the node had under its old parent now count from the
// bone's display. attachToBoneDisplay also places the node.
void UIManager::attachUIToBone(const char* uiName, const char* armatureName, const char* boneName)
{
    engine::Node* ui = nullptr;
    Bone* bone = boneFor(uiName, armatureName, boneName, ui);
    if (bone && bone->getHideOnDisplay())
        hangOn(ui, bone->getHideOnDisplay());
}

void UIManager::attachToBoneDisplay(const char* uiName, const char* armatureName, const char* boneName, int code,
                                    int offsetX, int offsetY, bool under)
{
    engine::Node* ui = nullptr;
    Bone* bone = boneFor(uiName, armatureName, boneName, ui);
    // Without a bone or the chosen display the function returns before anything moves, so the node
    // stays under its old parent.
    engine::Node* display = bone ? (under ? bone->getHideUnderDisplay() : bone->getHideOnDisplay()) : nullptr;
    if (display == nullptr)
        return;
    hangOn(ui, display);
    engine::Point f = gridPoint(code);
    engine::Point a = display->getAnchorPoint();
    engine::Size s = display->getContentSize();
    // The grid point is measured from the display's anchor, with y negated. On a 100 x 200 display
    // anchored at (0.5, 0.5), code 3 is (0, 1): x = -0.5 * 100 = -50 and y = -(0.5 * 200) = -100.
    // The offsets, in thousandths of a pixel, are added afterwards and keep their sign.
    ui->setPosition((f.x - a.x) * s.width + PixelToPoint(offsetX / 1000.0f),
                    -(f.y - a.y) * s.height + PixelToPoint(offsetY / 1000.0f));
}

void UIManager::attachUINodeToBoneAndPoint(const char* uiName, const char* armatureName, const char* boneName, int code,
                                           int offsetX, int offsetY)
{
    attachToBoneDisplay(uiName, armatureName, boneName, code, offsetX, offsetY, false);
}

void UIManager::attachUnderUINodeToBoneAndPoint(const char* uiName, const char* armatureName, const char* boneName,
                                                int code, int offsetX, int offsetY)
{
    attachToBoneDisplay(uiName, armatureName, boneName, code, offsetX, offsetY, true);
}

// ---- movements and speeds

void UIManager::playTo(const char* name, const char* animation, bool loop, bool replay)
{
    // A name that belongs to a role head ends here, even if the head has no armature to play.
    if (JXPVRoleHeadView* head = roleHeadOf(name)) {
        // A role head plays without the same-name test.
        if (Armature* a = head->getArmature(); a && animation) {
            a->setVisible(true);
            a->getAnimation()->playTo(animation, -1, -1, loop, 0);
        }
        return;
    }
    Armature* a = armatureOf(name);
    if (a == nullptr || animation == nullptr)
        return;
    // Comes before the same-name test, so a repeated request still shows a hidden armature while
    // its movement runs on without a restart.
    a->setVisible(true);
    if (!replay && a->getAnimation()->getPlayingAniID() == animation)
        return;
    a->getAnimation()->playTo(animation, -1, -1, loop, 0);
}

// Finds the movement name by id in the action table and leaves the rest to
// playArmatureMovementTimed. An unknown armature, a table without an instance or an unknown id
// does nothing.
void UIManager::playArmatureAnimation(const char* name, int ms, int charActionId, int count, bool flag, bool replay)
{
    Armature* a = armatureOf(name);
    charActionReader* actions = Tarvik::Module<charActionReader>::m_instance;
    auto action = a && actions ? actions->getItem(uint32_t(charActionId)) : nullptr;
    if (!action)
        return;
    playArmatureMovementTimed(a, action->animation.c_str(), ms, count, flag, replay);
}

// Returns the first name in the record for which this armature has a bone, so the order of the
// names is an order of preference. Null if none fits.
const char* UIManager::getArmatureBone(const char* name, int boneInfoId)
{
    Armature* a = armatureOf(name);
    boneInfoReader* bones = Tarvik::Module<boneInfoReader>::m_instance;
    auto entry = a && bones ? bones->getItem(uint32_t(boneInfoId)) : nullptr;
    if (!entry)
        return nullptr;
    // The record stays alive while its table is loaded: its names can be handed out.
    for (const ClientString& bone : entry->names)
        if (a->getBone(bone.c_str()))
            return bone.c_str();
    return nullptr;
}

// Milliseconds at 30 frames a second, with the fraction cut off: 45 frames give 1500, 10 frames
// give 333. A name that is not an armature gives 0.
int UIManager::GetArmatureTime(const char* name, const char* animation)
{
    Armature* a = armatureOf(name);
    if (a == nullptr)
        return 0;
    return (int)(a->getAnimation()->GetDurationTween(animation) * 1000 / kFPS);
}

// 150 becomes a factor of 1.5. playArmatureMovementTimed sets the same acceleration when it gets a
// positive ms, which replaces a value set here.
void UIManager::setArmatureAnimationVelocity(const char* name, int percent)
{
    if (Armature* a = armatureOf(name))
        a->setAnimationAcceleration(percent / 100.0f);
}

void UIManager::setMultiSpeed(const char* name, int speed)
{
    if (auto* a = dynamic_cast<Armature*>(getNode(name)))
        a->getAnimation()->setAnimationScale((float)speed);
}

int UIManager::getMultipleSpeed() { return Competition_Set::getInstance()->Competition_Set_getMultipleSpeed(); }

// Takes a node of whatever type, not just armatures. 50 means half size on the chosen axis; the
// other axis keeps its scale.
void UIManager::setArmatureScale(const char* name, bool yAxis, int percent)
{
    UINodeInfo* info = getNodeInfoFromName(name);
    if (info == nullptr || info->node == nullptr)
        return;
    if (yAxis)
        info->node->setScaleY(percent / 100.0f);
    else
        info->node->setScaleX(percent / 100.0f);
}

void UIManager::playArmatureMovementTimed(Armature* a, const char* animation, int ms, int count, bool flag, bool replay)
{
    a->setVisible(true);
    ArmatureAnimation* anim = a->getAnimation();
    // Returning here also leaves the speed as it was, so a new ms has no effect on a movement that
    // is already playing unless replay is set.
    if (!replay && anim->getPlayingAniID() == animation)
        return;
    int frames = anim->GetDurationTween(animation);
    anim->playToByCount(animation, -1, -1, true, count, flag, 0);
    // No time to fit keeps the current speed (it would divide by zero).
    if (ms <= 0)
        return;
    // Speed is the natural length of all runs divided by the wanted time. With 60 frames, count 2
    // and ms 2000, 4 seconds must fit into 2, which gives 2.0; a battle factor of 2 raises it to
    // 4.0.
    a->setAnimationAcceleration(frames / kFPS * count / (ms / 1000.0f) * battleFactor());
}

// ---- list frames and character atlases

void UIManager::playListFrame(const char* name, int frameMs, int repeat, bool forever)
{
    // listFrameName is filled in by createUINodeListFrameByResourceTag; a sprite without one has
    // no frames to look up.
    UINodeInfo* info = getNodeInfoFromName(name);
    if (info == nullptr || info->nodeType != UI_TYPE_SPRITE || info->node == nullptr || info->listFrameName.empty())
        return;
    UIListFrameInfoReader* r = Tarvik::Module<UIListFrameInfoReader>::m_instance;
    auto rec = r ? r->getItemFromName(info->listFrameName.c_str()) : nullptr;
    if (!rec)
        return;
    // The earlier frame animation stops even when there is nothing new to play.
    info->node->stopActionByTag(kListFrameTag);
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    std::vector<engine::SpriteFrame*> frames;
    // Frames missing from the cache are skipped, so the animation can be shorter than the record.
    // Nothing is loaded here.
    for (const auto& frame : rec->frames)
        if (engine::SpriteFrame* f = cache->spriteFrameByName(frame.str()))
            frames.push_back(f);
    // An animation of no frames would never show anything.
    if (frames.empty())
        return;
    engine::Animation* animation =
        engine::Animation::createWithSpriteFrames(frames, frameMs / 1000.0f * battleFactor());
    engine::Sequence* once = engine::Sequence::create({engine::Animate::create(animation)});
    const int32_t runs = boundedRuns(repeat, animation->getDuration());
    engine::Action* action = forever ? (engine::Action*)engine::RepeatForever::create(once)
                                     : (engine::Action*)engine::Repeat::create(once, runs);
    // Without the tag the next playListFrame could not stop this action, and two frame animations
    // would drive one sprite.
    action->setTag(kListFrameTag);
    info->node->runAction(action);
}

// Folder "hero" with atlas "hero__150" reads char/hero/hero__150, once with the picture extension
// and once with .plist. If the texture fails to load, no frames are added.
void UIManager::addSpriteFramesWithFile(const char* folder, const char*, const char* atlas)
{
    if (!safe({folder, atlas}))
        return;
    std::string base = std::string("char/") + folder + "/" + atlas;
    engine::Texture2D* texture = engine::TextureCache::getInstance()->addImage(base + g_pImageFileExtension);
    if (texture == nullptr)
        return;
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    for (const auto& entry : cache->framesFromFile(base + ".plist", texture)) {
        // The atlas name in front keeps equal frame names of different atlases apart in the shared
        // cache: "arm.png" becomes "hero__150_arm.png". A name that is already cached keeps its
        // frame, so a second load adds nothing.
        std::string frameName = std::string(atlas) + "_" + entry.first;
        if (cache->spriteFrameByName(frameName) == nullptr)
            cache->addSpriteFrame(entry.second, frameName);
    }
}
