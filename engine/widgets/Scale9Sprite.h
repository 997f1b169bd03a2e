#pragma once
// A nine-slice sprite: corners keep their size, the edges stretch along
// their length and the centre fills what is left. The nine parts live in a
// batch node child and are laid out at visit time when marked dirty, all
// anchored at (0, 0) at cumulative offsets. The centre is scaled by
// (size - corners) / centre size (0 when the centre has no extent).
#include <string>

#include "engine/widgets/Sprite.h"

namespace engine {

class Scale9Sprite : public Node {
public:
    static Scale9Sprite* create();
    // Null when the image cannot be loaded.
    static Scale9Sprite* create(const std::string& file);
    static Scale9Sprite* create(const std::string& file, const Rect& rect, const Rect& capInsets);
    static Scale9Sprite* createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets = Rect());
    static Scale9Sprite* createWithSpriteFrameName(const std::string& name, const Rect& capInsets = Rect());
    ~Scale9Sprite() override;

    bool init() override;
    virtual bool initWithBatchNode(SpriteBatchNode* batch, const Rect& rect, bool rotated, const Rect& capInsets);
    // Rebuilds the nine parts from a region of the batch's texture. A zero
    // cap-inset rectangle means the middle third.
    virtual bool updateWithBatchNode(SpriteBatchNode* batch, const Rect& rect, bool rotated, const Rect& capInsets);
    virtual void setSpriteFrame(SpriteFrame* frame);

    void setContentSize(const Size& s) override;
    void setPreferredSize(const Size& s);
    const Size& getPreferredSize() const { return m_preferredSize; }
    void setCapInsets(const Rect& r);
    const Rect& getCapInsets() const { return m_capInsets; }
    const Size& getOriginalSize() const { return m_originalSize; }

    void setOpacity(uint8_t o) override;
    void setColor(const Color3B& c) override;
    void updateDisplayedOpacity(uint8_t p) override;
    void updateDisplayedColor(const Color3B& p) override;
    void visit() override;

    // Parts, for layout checks and subclasses (null before a texture is set).
    Sprite* getCentre() const { return m_centre; }
    Sprite* getTop() const { return m_top; }
    Sprite* getBottom() const { return m_bottom; }
    Sprite* getLeft() const { return m_left; }
    Sprite* getRight() const { return m_right; }
    Sprite* getTopLeft() const { return m_topLeft; }
    Sprite* getTopRight() const { return m_topRight; }
    Sprite* getBottomLeft() const { return m_bottomLeft; }
    Sprite* getBottomRight() const { return m_bottomRight; }
    SpriteBatchNode* getBatchNode() const { return m_scale9Image; }

protected:
    virtual void updatePositions();
    void releaseParts();

    SpriteBatchNode* m_scale9Image = nullptr;
    Sprite *m_centre = nullptr, *m_top = nullptr, *m_bottom = nullptr, *m_left = nullptr, *m_right = nullptr;
    Sprite *m_topLeft = nullptr, *m_topRight = nullptr, *m_bottomLeft = nullptr, *m_bottomRight = nullptr;
    Rect m_spriteRect;
    bool m_spriteFrameRotated = false;
    Rect m_capInsets;
    Rect m_capInsetsInternal;
    Size m_originalSize;
    Size m_preferredSize;
    bool m_positionsAreDirty = false;
};

}  // namespace engine
