// A scene's set-up: it covers the window and ignores its anchor.
#include "engine/Scene.h"

#include "engine/Director.h"

namespace engine {

bool Scene::init() {
    ignoreAnchorPointForPosition(true);
    setAnchorPoint(Point(0.5f, 0.5f));
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

}  // namespace engine
