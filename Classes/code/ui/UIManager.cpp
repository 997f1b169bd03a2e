// The UI manager's registry: registering, finding, re-parenting and removing named nodes,
// their custom data and script functions, and the per-frame update.
#include "ui/UIManager.h"

#include <algorithm>

#include "engine/Director.h"
#include "engine/Node.h"
#include "script/api/CommonLog.h"
#include "ui/UIShellHooks.h"
#include "ui/widgets/JXButton.h"
#include "ui/widgets/JXLayerColor.h"

const double g_FPS = 30.0;
const double g_minScaleStartMoveDistance = 10.0;
const char* const g_pImageFileExtension = ".pn_";

namespace {
// Kept outside the manager object, so the hooks can be set before a manager exists and remain
// after it is gone.
UIShellHooks* g_shellHooks = nullptr;

void trace(const std::string& text)
{
    const char* t = text.c_str();
    r_CommonLog(nullptr, t);
}
} // namespace

UIManager::UIManager()
{
    onlyStrRing.reserve(8); // pointers into the ring stay valid
    // A record never points at a dead node.
    engine::Node::setGlobalDestroyHook([](engine::Node* n) {
        // The hook looks the manager up each time instead of capturing it, so a node that dies
        // while there is none is ignored.
        if (UIManager* m = UIManager::peekInstance())
            m->onNodeDestroyed(n);
    });
}

UIManager::~UIManager()
{
    // A timer set that outlives the manager must not fire into it.
    if (KDTimer_Set* timers = KDTimer_Set::peekInstance())
        if (timers->getSink() == this)
            timers->setSink(nullptr);
    // Removed before the records are deleted, so no node destroyed later calls back into this
    // manager.
    engine::Node::setGlobalDestroyHook(nullptr);
    for (auto& kv : m_registry) {
        // Nodes may outlive the manager, so their link to the record is cut before it is freed.
        // The comparison leaves alone a node whose user data has since been set to another record.
        if (kv.second->node != nullptr && kv.second->node->getUserData() == kv.second)
            kv.second->node->setUserData(nullptr);
        delete kv.second;
    }
}

void UIManager::setShellHooks(UIShellHooks* hooks)
{
    g_shellHooks = hooks;
}

UIShellHooks* UIManager::getShellHooks()
{
    return g_shellHooks;
}

// With a scale factor of 2, 10 pixels are 5 points. PointToPixel is the inverse.
float UIManager::PixelToPoint(float v)
{
    return v / engine::Director::getInstance()->getContentScaleFactor();
}

float UIManager::PointToPixel(float v)
{
    return v * engine::Director::getInstance()->getContentScaleFactor();
}

void UIManager::onNodeDestroyed(engine::Node* node)
{
    // The cast relies on a node's user data holding nothing but a UINodeInfo or null. Other code
    // must not store its own pointer there, as getNodeInfo makes the same cast.
    UINodeInfo* info = static_cast<UINodeInfo*>(node->getUserData());
    if (info == nullptr)
        return;
    auto it = m_registry.find(info->name);
    if (it != m_registry.end() && it->second == info)
        info->node = nullptr; // the record stays until its name is removed or reused
}

// The registry owns the record. The pointer is good until the name is removed or registered again,
// so don't keep it across such calls.
UINodeInfo* UIManager::getNodeInfoFromName(const char* name)
{
    if (name == nullptr)
        return nullptr;
    auto it = m_registry.find(name);
    return it == m_registry.end() ? nullptr : it->second;
}

UINodeInfo* UIManager::getNodeInfo(engine::Node* node)
{
    if (node == nullptr)
        return nullptr;
    UINodeInfo* info = static_cast<UINodeInfo*>(node->getUserData());
    UIManager* m = peekInstance();
    if (info == nullptr || m == nullptr)
        return nullptr;
    // Only a record that is still registered for this node counts.
    UINodeInfo* live = m->getNodeInfoFromName(info->name.c_str());
    // Both directions must agree: the name leads to this very record, and the record points back
    // to this node.
    return live == info && live->node == node ? live : nullptr;
}

// A registered name wins over a shell root of the same name. If its node has died the answer is
// null, without trying the shell hooks.
engine::Node* UIManager::getNode(const char* name)
{
    if (name == nullptr)
        return nullptr;
    if (UINodeInfo* info = getNodeInfoFromName(name))
        return info->node;
    return g_shellHooks != nullptr ? g_shellHooks->getRoot(name) : nullptr;
}

// Tells whether a record exists, not whether its node is alive. It stays true after the node is
// destroyed, until the name is removed.
bool UIManager::getUIObjectIsExist(const char* name)
{
    return getNodeInfoFromName(name) != nullptr;
}

// Null means an unknown name, an empty string a record without a father. The pointer leads into
// the record, so copy it before changing the father or removing the name.
const char* UIManager::getUIObjectFather(const char* name)
{
    UINodeInfo* info = getNodeInfoFromName(name);
    return info ? info->fatherName.c_str() : nullptr;
}

void UIManager::changeUINodeFather(const char* name, const char* newFather)
{
    UINodeInfo* info = getNodeInfoFromName(name);
    engine::Node* node = getNode(name);
    engine::Node* father = getNode(newFather);
    if (info == nullptr || node == nullptr || father == nullptr || node == father)
        return;
    info->fatherName = newFather;
    // Leaving the old parent drops that parent's reference, which may be the last one. The extra
    // retain keeps the node alive until the new father holds it.
    node->retain();
    // Passing false keeps the node's running actions and callbacks, since it is only moving.
    node->removeFromParentAndCleanup(false);
    father->addChild(node);
    node->release();
}

namespace {
void collectChildren(engine::Node* node, std::vector<const char*>& out)
{
    // Unregistered children are walked through as well, so a named node below an unnamed one is
    // still found. A parent's name comes before those of its descendants.
    for (engine::Node* child : node->getChildren()) {
        if (UINodeInfo* info = UIManager::getNodeInfo(child))
            out.push_back(info->name.c_str());
        collectChildren(child, out);
    }
}
} // namespace

// The deep form walks the live node tree and lists all named descendants. The other form compares
// the recorded father names and never looks at nodes, so it also lists records whose node has
// died. Either way the pointers belong to the registry and end with their records.
std::vector<const char*> UIManager::getNodeAllChildren(const char* name, bool deep)
{
    std::vector<const char*> out;
    if (name == nullptr)
        return out;
    if (deep) {
        if (engine::Node* node = getNode(name))
            collectChildren(node, out);
        return out;
    }
    for (auto& kv : m_registry)
        if (kv.second->fatherName == name)
            out.push_back(kv.first.c_str());
    return out;
}

UINodeInfo* UIManager::registerNode(const char* name, engine::Node* node, int nodeType, const char* fatherName)
{
    if (name == nullptr || node == nullptr)
        return nullptr;
    // Frees an earlier record of this name, though its node stays in the tree. As name is read
    // again afterwards, it must not be a pointer taken from that record.
    delSingleNodeData(name);
    UINodeInfo* info = new UINodeInfo();
    info->name = name;
    info->node = node;
    info->nodeType = nodeType;
    info->fatherName = fatherName ? fatherName : "";
    // A null or unregistered father ends up as null here and gives priority 0. A father with
    // priority 5 gives the new node 5, copied once at this moment.
    UINodeInfo* fatherInfo = getNodeInfo(getNode(fatherName));
    info->answerPriority = fatherInfo ? fatherInfo->answerPriority : 0;
    node->setUserData(info);
    m_registry[info->name] = info;
    return info;
}

// With withSelf false the node is emptied but stays registered and in place. A record whose node
// has already died can still be removed by name.
void UIManager::removeUINode(const char* name, bool withSelf)
{
    UINodeInfo* info = getNodeInfoFromName(name);
    if (info == nullptr)
        return;
    engine::Node* node = info->node;
    std::string key = info->name; // the record may go below
    if (node != nullptr) {
        // Drops the records of the whole subtree before the nodes go, while the tree can still be
        // walked. The nodes then die without a record attached.
        for (engine::Node* child : std::vector<engine::Node*>(node->getChildren()))
            delNode(child);
        node->removeAllChildrenWithCleanup(true);
    }
    if (withSelf) {
        delSingleNodeData(key.c_str());
        // Comes last, as leaving the parent may free the node.
        if (node != nullptr)
            node->removeFromParentAndCleanup(true);
    }
}

// Removes records only and leaves the nodes in the tree. It works through the children first, then
// the node itself, and passes over nodes that have no live record.
void UIManager::delNode(engine::Node* node)
{
    if (node == nullptr)
        return;
    for (engine::Node* child : node->getChildren())
        delNode(child);
    if (UINodeInfo* info = getNodeInfo(node))
        delSingleNodeData(info->name.c_str());
}

void UIManager::delSingleNodeData(const char* name)
{
    if (name == nullptr)
        return;
    auto it = m_registry.find(name);
    if (it == m_registry.end())
        return;
    UINodeInfo* info = it->second;
    m_registry.erase(it);
    // No node keeps a pointer to a freed record.
    if (info->node != nullptr && info->node->getUserData() == info)
        info->node->setUserData(nullptr);
    // The name argument may point into this record, so it must not be read after this.
    delete info;
}

void UIManager::setUINodeCustom(const char* name, const std::vector<Tarvik::TinyBinary>& data)
{
    if (UINodeInfo* info = getNodeInfoFromName(name))
        info->customData = data;
}

// An unknown name leaves out as the caller passed it, so clear it beforehand if old content
// matters.
void UIManager::getUINodeCustomData(const char* name, std::vector<Tarvik::TinyBinary>& out)
{
    if (UINodeInfo* info = getNodeInfoFromName(name))
        out = info->customData;
}

void UIManager::setUINodeStringCustomData(const char* name, const char* key, const Tarvik::TinyBinary& value)
{
    UINodeInfo* info = getNodeInfoFromName(name);
    if (info != nullptr && key != nullptr)
        info->stringCustomData[key] = value;
}

// A missing name or key is logged and answered with a default value. Asking does not create an
// entry, because find is used instead of the index operator.
Tarvik::TinyBinary UIManager::getUINodeStringCustomData(const char* name, const char* key)
{
    UINodeInfo* info = getNodeInfoFromName(name);
    if (info != nullptr && key != nullptr) {
        auto it = info->stringCustomData.find(key);
        if (it != info->stringCustomData.end())
            return it->second;
    }
    trace(std::string(name ? name : "") + " has not custom data, key = " + (key ? key : ""));
    return Tarvik::TinyBinary();
}

void UIManager::addUIObjectFunction(const char* name, int code)
{
    if (UINodeInfo* info = getNodeInfoFromName(name))
        info->uiFunctions.insert(code);
}

void UIManager::delUIObjectFunction(const char* name, int code)
{
    if (UINodeInfo* info = getNodeInfoFromName(name))
        info->uiFunctions.erase(code);
}

// Replaces the whole set. Duplicates collapse and the order is lost: after setting 7, 3, 7,
// getUIFunction returns 3, 7.
void UIManager::setUIObjectFunction(const char* name, const std::vector<int>& codes)
{
    if (UINodeInfo* info = getNodeInfoFromName(name))
        info->uiFunctions = std::set<int>(codes.begin(), codes.end());
}

std::vector<int> UIManager::getUIFunction(const char* name)
{
    UINodeInfo* info = getNodeInfoFromName(name);
    return info ? std::vector<int>(info->uiFunctions.begin(), info->uiFunctions.end()) : std::vector<int>();
}

bool UIManager::getIsHasUIFunction(const char* name, int code)
{
    UINodeInfo* info = getNodeInfoFromName(name);
    return info != nullptr && info->uiFunctions.count(code) > 0;
}

bool UIManager::getIsHasUIFunction(engine::Node* node, int code)
{
    UINodeInfo* info = getNodeInfo(node);
    return info != nullptr && info->uiFunctions.count(code) > 0;
}

// Forbidden codes are kept apart from uiFunctions, so lifting the ban needs no re-adding of the
// function.
void UIManager::forbitControlEvent(const char* name, int code, bool forbid)
{
    UINodeInfo* info = getNodeInfoFromName(name);
    if (info == nullptr)
        return;
    if (forbid)
        info->forbidCodes.insert(code);
    else
        info->forbidCodes.erase(code);
}

void UIManager::setButtonAnswerPriority(const char* name, int priority)
{
    UINodeInfo* info = getNodeInfoFromName(name);
    if (info == nullptr)
        return;
    info->answerPriority = priority;
    applyAnswerPriority(info, priority);
}

// Goes through setButtonAnswerPriority, so the sum is both stored and applied. It is not limited:
// 2 with a delta of -3 gives -1.
void UIManager::addAnswerPriority(const char* name, int delta)
{
    if (UINodeInfo* info = getNodeInfoFromName(name))
        setButtonAnswerPriority(name, info->answerPriority + delta);
}

// The counter goes up before use, so each call gets a fresh id. The points stay in the table until
// getPoint2DByIndex collects them.
int UIManager::createPoint2DIndex(const std::vector<Point2D>& points)
{
    point2DTable[++point2DIndex] = points;
    return point2DIndex;
}

// An id works once: the points are moved out and the entry erased, so a second call with it
// returns an empty list, as does an unknown id.
std::vector<Point2D> UIManager::getPoint2DByIndex(int id)
{
    auto it = point2DTable.find(id);
    if (it == point2DTable.end())
        return std::vector<Point2D>();
    std::vector<Point2D> out = std::move(it->second);
    point2DTable.erase(it);
    return out;
}

// Returns a pointer into a ring of eight strings that are reused, so the text lasts only for a few
// further calls and must be copied to be kept.
const char* UIManager::getOnlyStr()
{
    std::string name = "progress_onlystr_" + std::to_string(onlyStrCount);
    ++onlyStrCount;
    if (onlyStrRing.size() >= 8) {
        // The counter has already gone up: if it was 8, the name ends in 8 and 9 & 7 picks slot 1.
        std::string& slot = onlyStrRing[onlyStrCount & 7];
        slot = name;
        return slot.c_str();
    }
    onlyStrRing.push_back(name);
    return onlyStrRing.back().c_str();
}

void UIManager::update(float dt)
{
    for (auto& kv : m_registry) {
        UINodeInfo* info = kv.second;
        // Only a running delay is counted down. The last step may go below zero, as 0.1 less 0.25
        // gives -0.15, and this test then leaves it there, so readers should test for greater than
        // zero.
        if (info->nodeType == UI_TYPE_BUTTON && info->fCurDelayTime > 0)
            info->fCurDelayTime -= dt;
    }
    updateLoading(dt);
}

// Checks the recorded type first, then the real one. The cast gives null for a dead node and for a
// node that isn't a JXButton, so callers need only test for null.
JXButton* UIManager::buttonOf(const char* name)
{
    UINodeInfo* info = getNodeInfoFromName(name);
    if (info == nullptr || info->nodeType != UI_TYPE_BUTTON)
        return nullptr;
    return dynamic_cast<JXButton*>(info->node);
}
