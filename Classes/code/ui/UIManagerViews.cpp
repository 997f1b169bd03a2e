// Commands of the scroll, page, city and role-head views and of the text field.
#include <algorithm>

#include "ui/UIManager.h"
#include "ui/input/JXRZTextFieldTTFWithCursor.h"
#include "ui/views/JXPageView.h"
#include "ui/views/JXScrollView.h"
#include "ui/widgets/JXButton.h"
#include "ui/widgets/JXLayerColor.h"

namespace {
template <class T> T* as(UINodeInfo* info, int type)
{
    return info != nullptr && info->nodeType == type ? dynamic_cast<T*>(info->node) : nullptr;
}

// Accepts both page view types, so the page commands below need not know which way the pages turn.
JXPageViewBase* pageViewOf(UINodeInfo* info)
{
    if (info == nullptr || (info->nodeType != UI_TYPE_PAGE_VIEW && info->nodeType != UI_TYPE_PAGE_VIEW_VERTICAL))
        return nullptr;
    return dynamic_cast<JXPageViewBase*>(info->node);
}

// The widget's own touch priority, for the types that keep one.
void setWidgetPriority(UINodeInfo* info, int priority, bool verticalPagesToo)
{
    // The caller must pass a real record. An empty node is harmless here, because the casts then
    // give null.
    switch (info->nodeType) {
    case UI_TYPE_BUTTON:
        if (JXButton* b = dynamic_cast<JXButton*>(info->node))
            b->setAnswerPriority(priority);
        break;
    case UI_TYPE_PAGE_VIEW_VERTICAL:
        // The two callers differ here: applyAnswerPriority leaves vertical page views alone, and
        // pageViewAddChild includes them so that a nested one follows its new parent.
        if (!verticalPagesToo)
            break;
        [[fallthrough]];
    case UI_TYPE_SCROLL_VIEW:
    case UI_TYPE_PAGE_VIEW:
    case UI_TYPE_CITY:
        if (JXScrollView* v = dynamic_cast<JXScrollView*>(info->node))
            v->setAnswerPriority(priority);
        break;
    case UI_TYPE_INPUT:
        if (JXRZTextFieldTTFWithCursor* f = dynamic_cast<JXRZTextFieldTTFWithCursor*>(info->node))
            f->setAnswerPriority(priority);
        break;
    case UI_TYPE_LAYER:
        if (JXLayerColor* l = dynamic_cast<JXLayerColor*>(info->node))
            l->setAnswerPriority(priority);
        break;
    default:
        break;
    }
}
} // namespace

void UIManager::applyAnswerPriority(UINodeInfo* info, int priority)
{
    // A vertical page view only records its priority here.
    if (info->node != nullptr)
        setWidgetPriority(info, priority, false);
}

// ---- scroll view

void UIManager::setScrollViewDirection(const char* name, int direction)
{
    // The range check comes before the cast, so a number from a script that is no direction leaves
    // the current one in place.
    if (JXScrollView* v = as<JXScrollView>(getNodeInfoFromName(name), UI_TYPE_SCROLL_VIEW))
        if (direction >= engine::ScrollView::HORIZONTAL && direction <= engine::ScrollView::BOTH)
            v->setDirection(static_cast<engine::ScrollView::Direction>(direction));
}

// Jumps to an edge or the centre of the content by moving the container inside the view. Zones 1
// to 4 change one axis and keep the other; an unknown zone moves nothing.
void UIManager::setScrollViewShowZone(const char* name, int zone)
{
    JXScrollView* v = as<JXScrollView>(getNodeInfoFromName(name), UI_TYPE_SCROLL_VIEW);
    if (v == nullptr || v->getContainer() == nullptr)
        return;
    engine::Node* c = v->getContainer();
    const engine::Size& C = c->getContentSize();
    const engine::Size& V = v->getViewSize();
    engine::Point p = c->getPosition();
    switch (zone) {
    case 1:
        p.x = 0;
        break;
    case 2:
        // Makes the far edges meet: a view 300 wide with content 500 wide puts the container at
        // -200. Zone 3 does the same for the height.
        p.x = V.width - C.width;
        break;
    case 3:
        p.y = V.height - C.height;
        break;
    case 4:
        p.y = 0;
        break;
    case 5:
        // Half the difference on both axes: 300 against 500 gives -100, which leaves 100 hidden on
        // either side.
        p = engine::Point((V.width - C.width) / 2, (V.height - C.height) / 2);
        break;
    default:
        return;
    }
    c->setPosition(p);
}

// ---- page views

void UIManager::setLockPageView(const char* name, bool lock)
{
    if (JXPageViewBase* v = pageViewOf(getNodeInfoFromName(name)))
        v->setIsLockPage(lock);
}

void UIManager::setPageViewPageTuringAcuity(const char* name, int acuity)
{
    if (JXPageViewBase* v = pageViewOf(getNodeInfoFromName(name)))
        v->setPageTuringAcuity(acuity);
}

void UIManager::pageTo(const char* name, int page, bool animated)
{
    if (JXPageViewBase* v = pageViewOf(getNodeInfoFromName(name)))
        v->pageTo(page, animated);
}

void UIManager::nextPage(const char* name)
{
    if (JXPageViewBase* v = pageViewOf(getNodeInfoFromName(name)))
        v->nextPage();
}

void UIManager::beforePage(const char* name)
{
    if (JXPageViewBase* v = pageViewOf(getNodeInfoFromName(name)))
        v->beforePage();
}

// 0 also stands for a name that is not a page view, so it does not prove that an empty view
// exists.
int UIManager::getPageViewMaxPage(const char* name)
{
    JXPageViewBase* v = pageViewOf(getNodeInfoFromName(name));
    return v != nullptr ? v->getMaxPage() : 0;
}

// Answers 0 for a missing view as well; callers that need the difference must check the name by
// other means.
int UIManager::getPageViewCurPage(const char* name)
{
    JXPageViewBase* v = pageViewOf(getNodeInfoFromName(name));
    return v != nullptr ? v->getCurPage() : 0;
}

// Moves an existing named node from its present parent onto a page. The node keeps its name and
// record, so the other commands still reach it.
void UIManager::pageViewAddChild(const char* pageView, int page, int x, int y, const char* child)
{
    UINodeInfo* viewInfo = getNodeInfoFromName(pageView);
    UINodeInfo* childInfo = getNodeInfoFromName(child);
    JXPageViewBase* v = pageViewOf(viewInfo);
    // Refuses a view without pages, and a view that would become its own child.
    if (v == nullptr || childInfo == nullptr || childInfo->node == nullptr || v->getMaxPage() < 1 ||
        childInfo->node == v)
        return;
    engine::Node* node = childInfo->node;
    // Holds the node across the move: its old parent may own the last reference, and the removal
    // would then destroy it. The release below gives this reference back once the page has the
    // node.
    node->retain();
    node->removeFromParentAndCleanup(false);
    // The record and the widget both take the view's priority. Changing just one would leave them
    // disagreeing about who answers a touch.
    childInfo->answerPriority = viewInfo->answerPriority;
    setWidgetPriority(childInfo, viewInfo->answerPriority, true);
    // Thousandths of a point without the pixel conversion: 2500 becomes 2.5.
    v->pageAddChild(page, x / 1000.0f, y / 1000.0f, node);
    node->release();
}

// ---- text field

void UIManager::setInputLabelIsInspectMaskWord(const char* name, bool on)
{
    if (auto* f = as<JXRZTextFieldTTFWithCursor>(getNodeInfoFromName(name), UI_TYPE_INPUT))
        f->setIsInspectMaskWord(on);
}

// False also when the name is not a text field, so false alone does not show that a text was
// checked.
bool UIManager::IsHaveMaskWord(const char* name)
{
    auto* f = as<JXRZTextFieldTTFWithCursor>(getNodeInfoFromName(name), UI_TYPE_INPUT);
    return f != nullptr && f->getIsHaveMaskWord();
}

void UIManager::setInputReturnType(const char* name, int type)
{
    if (auto* f = as<JXRZTextFieldTTFWithCursor>(getNodeInfoFromName(name), UI_TYPE_INPUT))
        f->setInputReturnType(type);
}

// There is no flag to pass, so this command can switch password mode on but not off.
void UIManager::setInputLabelPassword(const char* name)
{
    if (auto* f = as<JXRZTextFieldTTFWithCursor>(getNodeInfoFromName(name), UI_TYPE_INPUT))
        f->setPassword();
}

void UIManager::setInputLabelLimit(const char* name, int count)
{
    if (auto* f = as<JXRZTextFieldTTFWithCursor>(getNodeInfoFromName(name), UI_TYPE_INPUT))
        f->setLimitFontCount(count);
}
