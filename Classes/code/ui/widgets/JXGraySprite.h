/*
 * Declares a sprite that keeps a GLProgram pointer of its own beside a state number, a gray flag
 * and a draw flag, and overrides the engine sprite's draw and setOpacity. The two spriteWith names
 * forward to their createWith counterparts, so either spelling gives the same result. A new object
 * starts in state 0, not gray, drawing itself, with no program and a build count of 0.
 */
#pragma once
// The toolkit's sprite: drawn normal, gray, highlighted or both through a
// program of its own, rebuilt after every renderer reset.
#include <string>

#include "engine/widgets/Sprite.h"
#include "ui/widgets/NodeCommonAttr.h"

namespace engine {
class GLProgram;
class SpriteFrame;
class Texture2D;
} // namespace engine

class JXGraySprite : public engine::Sprite, public NodeCommonAttr {
public:
    static JXGraySprite* create();
    static JXGraySprite* create(const std::string& file);
    static JXGraySprite* createWithTexture(engine::Texture2D* tex);
    static JXGraySprite* createWithTexture(engine::Texture2D* tex, const engine::Rect& rect, bool rotated = false);
    static JXGraySprite* createWithSpriteFrame(engine::SpriteFrame* frame);
    static JXGraySprite* spriteWithSpriteFrame(engine::SpriteFrame* frame) { return createWithSpriteFrame(frame); }
    static JXGraySprite* createWithSpriteFrameName(const std::string& name);
    static JXGraySprite* spriteWithSpriteFrameName(const std::string& name) { return createWithSpriteFrameName(name); }
    ~JXGraySprite() override;

    void setSpriteState(int s);
    int getSpriteState() const { return m_state; }
    void setGray(bool g);
    bool isGray() const { return m_gray; }
    void processShaderState(int s);
    void applyShader(bool check);
    engine::GLProgram* refreshSelfProgram();
    void updateRenderSerial();
    bool checkRenderSerial() const;
    void clearSelfRenderProgram();
    // Has an empty body, so a call changes nothing whatever texture or number is passed.
    void genTextureCache(engine::Texture2D*, int) {}

    // Just stores the flag; the call itself neither draws nor touches the program.
    void setDrawSelf(bool on) { m_drawSelf = on; }
    bool isDrawSelf() const { return m_drawSelf; }
    // Null until a program has been stored, so callers must check the result before using it.
    engine::GLProgram* getSelfProgram() const { return m_program; }
    // Times the own program was (re)built, for checks.
    int getProgramBuilds() const { return m_builds; }

    void draw() override;
    void setOpacity(uint8_t o) override;

    static const char* const kFragmentShader;

private:
    int m_state = 0;
    int m_renderSerial = 0;
    engine::GLProgram* m_program = nullptr;
    int u_bgray = -1, u_highlight = -1, u_alpha = -1, u_bhigh = -1;
    bool m_drawSelf = true;
    bool m_gray = false;
    bool m_shaderUsed = false;
    int m_builds = 0;
};
