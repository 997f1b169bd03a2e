#pragma once
// The engine progress timer over a gray sprite.
#include "engine/widgets/ProgressTimer.h"
#include "ui/widgets/NodeCommonAttr.h"

class JXGraySprite;

class JXProgressTimer : public engine::ProgressTimer, public NodeCommonAttr {
public:
    static JXProgressTimer* create(JXGraySprite* sprite);
    static JXProgressTimer* progressWithSprite(JXGraySprite* sprite) { return create(sprite); }
};
