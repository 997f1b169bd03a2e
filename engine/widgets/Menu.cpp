// Menus and menu items: claiming a touch on an enabled item and activating it on release.
#include "engine/widgets/Menu.h"

#include "engine/Director.h"
#include "engine/Touch.h"
#include "engine/TouchDispatcher.h"

namespace engine {

MenuItem* MenuItem::create(Callback callback) { return createInit<MenuItem>(std::move(callback)); }

bool MenuItem::init(Callback callback)
{
    m_callback = std::move(callback);
    setAnchorPoint(Point(0.5f, 0.5f));
    return true;
}

void MenuItem::activate()
{
    if (m_enabled && m_callback) m_callback(this);
}

// The item's box in its parent's space, from position, anchor and content size alone; scale and
// rotation are not considered. A 100x40 item at (200, 100) with a centered anchor has its origin
// at (150, 80).
Rect MenuItem::rect() const
{
    const Point origin = getPosition() - Point(m_contentSize.width * getAnchorPoint().x,
                                                m_contentSize.height * getAnchorPoint().y);
    return Rect(origin.x, origin.y, m_contentSize.width, m_contentSize.height);
}

Menu* Menu::createWithItem(MenuItem* item)
{
    Menu* menu = create();
    if (menu && item) menu->addChild(item);
    return menu;
}

bool Menu::init()
{
    if (!Layer::init()) return false;
    m_touchPriority = kDefaultPriority;
    m_swallowsTouches = true;
    ignoreAnchorPointForPosition(true);
    setTouchEnabled(true);
    return true;
}

void Menu::setHandlerPriority(int priority)
{
    m_touchPriority = priority;
    TouchDispatcher* d = Director::getInstance()->getTouchDispatcher();
    // An unregistered menu only stores the value, which registerWithTouchDispatcher passes on
    // later.
    if (d->isRegistered(this)) d->setPriority(priority, this);
}

void Menu::registerWithTouchDispatcher()
{
    Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, m_touchPriority, true);
}

MenuItem* Menu::itemForTouch(Touch* touch)
{
    // Item boxes are in the menu's space, so the touch is converted once. Where items overlap, the
    // first in child order wins.
    const Point local = convertToNodeSpace(touch->getLocation());
    for (Node* child : getChildren()) {
        MenuItem* item = dynamic_cast<MenuItem*>(child);
        if (item && item->isVisible() && item->isEnabled() && item->rect().containsPoint(local)) return item;
    }
    return nullptr;
}

bool Menu::onTouchBegan(Touch* touch)
{
    // A second touch is refused while an item is selected.
    if (!isVisible() || m_selectedItem) return false;
    m_selectedItem = itemForTouch(touch);
    if (!m_selectedItem) return false;
    m_selectedItem->selected();
    return true;
}

void Menu::onTouchMoved(Touch* touch)
{
    MenuItem* now = itemForTouch(touch);
    // Sliding off the items leaves none selected, so a release there activates nothing; sliding
    // onto another item selects that one.
    if (now == m_selectedItem) return;
    if (m_selectedItem) m_selectedItem->unselected();
    m_selectedItem = now;
    if (m_selectedItem) m_selectedItem->selected();
}

void Menu::onTouchEnded(Touch* /*touch*/)
{
    MenuItem* item = m_selectedItem;
    // The selection is cleared before activate, so the callback runs with the menu ready for a new
    // touch.
    m_selectedItem = nullptr;
    if (!item) return;
    item->unselected();
    item->activate();
}

void Menu::onTouchCancelled(Touch* /*touch*/)
{
    if (m_selectedItem) m_selectedItem->unselected();
    m_selectedItem = nullptr;
}

}  // namespace engine
