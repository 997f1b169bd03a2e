#pragma once
// The nine-slice sprite whose nine parts are gray sprites added directly as
// children (z and tag per part); the batch only holds the texture.
#include "engine/widgets/Scale9Sprite.h"
#include "ui/widgets/NodeCommonAttr.h"

class JXGraySprite;

class JXScale9Sprite : public engine::Scale9Sprite, public NodeCommonAttr {
public:
    static JXScale9Sprite* create();
    // Null when the image cannot be loaded.
    static JXScale9Sprite* create(const char* file);
    ~JXScale9Sprite() override;

    bool updateWithBatchNode(engine::SpriteBatchNode* batch, const engine::Rect& rect, bool rotated,
                             const engine::Rect& capInsets) override;
    void setSpriteFrame(engine::SpriteFrame* frame) override;
    void setSpriteState(int state);
    int getSpriteState() const { return m_spriteState; }
    void setGray(bool gray);
    void changeSpriteName(const char*) {}
    void setOpacity(uint8_t o) override;
    void visit() override;
    // The part with that tag (0 centre ... 8 bottom-right), or null.
    JXGraySprite* part(int tag) const;

protected:
    void updatePositions() override;

private:
    bool wholeImage() const;
    size_t partCount() const;  // the nine-slice parts that exist (1 or 9)
    int m_spriteState = 0;
};
