// Making the engine progress timer over a gray sprite.
#include "ui/widgets/JXProgressTimer.h"

#include "engine/render/GLProgram.h"
#include "ui/widgets/JXGraySprite.h"

// A null sprite gives null back. Otherwise the timer comes back autoreleased, so a caller that
// means to keep it has to retain it or add it to a parent.
JXProgressTimer* JXProgressTimer::create(JXGraySprite* sprite)
{
    if (sprite == nullptr)
        return nullptr;
    JXProgressTimer* t = new JXProgressTimer();
    t->setPercentage(0);
    t->setAnchorPoint(engine::Point(0.5f, 0.5f));
    t->setType(RADIAL);
    t->setReverseDirection(false);
    t->setMidpoint(engine::Point(0.5f, 0.5f));
    t->setBarChangeRate(engine::Point(1, 1));
    t->setSprite(sprite);
    t->setShaderProgram(engine::ShaderCache::getInstance()->programForKey("ShaderPositionTextureColor"));
    t->autorelease();
    return t;
}
