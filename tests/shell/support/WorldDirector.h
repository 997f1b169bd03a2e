#pragma once
// The director as the world scene tests expect it: reset, a 960x640 design view,
// and the world's first-start flag off.
#include "engine/Director.h"
#include "engine/GLView.h"
#include "shell/world/LoskarWorld.h"

namespace shelltest {

inline void setUpWorldDirector()
{
    engine::Director* director = engine::Director::getInstance();
    director->reset();
    engine::GLView* view = engine::Director::sharedOpenGLView();
    view->setFrameSize(960, 640);
    view->setDesignResolutionSize(960, 640, engine::ResolutionPolicy::NO_BORDER);
    director->setOpenGLView(view);
    LoskarWorld::resetFirstTime(false);
}

}  // namespace shelltest
