#pragma once
// An off-screen target that records what would be drawn into it: between
// begin() and end() every visited node is written down with its world
// position, displayed colour and opacity, and blend function.
#include <vector>

#include "engine/Node.h"

namespace engine {

class Sprite;

class RenderTexture : public Node, public VisitRecorder {
public:
    struct DrawRecord {
        const Node* node;  // identity only: the node may be gone later
        int tag;
        Point worldPosition;
        Color3B color;
        uint8_t opacity;
        bool hasBlend;
        BlendFunc blend;
    };

    // Null when a side is not positive or creation failure was injected.
    static RenderTexture* create(int w, int h);
    static void failNextCreate(bool fail);
    ~RenderTexture() override;
    bool initWithWidthAndHeight(int w, int h);

    void begin();
    void beginWithClear(float r, float g, float b, float a);
    void end();
    void clear(float r, float g, float b, float a);
    bool isDrawing() const { return m_drawing; }
    // The sprite showing the texture (flipped in y, as render targets are).
    Sprite* getSprite() const { return m_sprite; }
    const std::vector<DrawRecord>& records() const { return m_records; }
    unsigned clearCount() const { return m_clears; }
    const Color4F& lastClearColor() const { return m_clearColor; }

    void recordVisit(Node* node) override;

private:
    Sprite* m_sprite = nullptr;
    std::vector<DrawRecord> m_records;
    VisitRecorder* m_previous = nullptr;
    bool m_drawing = false;
    unsigned m_clears = 0;
    Color4F m_clearColor{0, 0, 0, 0};
};

}  // namespace engine
