// The toolkit sprite's gray and highlight programs, rebuilt after a renderer reset.
#include "ui/widgets/JXGraySprite.h"

#include <cstdio>

#include "engine/EngineLog.h"
#include "engine/assets/SpriteFrame.h"
#include "engine/render/GLProgram.h"
#include "ui/UIManager.h"

// Colours are treated as premultiplied: opacity scales rgb and alpha together, and the highlight
// is weighted by the texel's alpha so that transparent areas do not light up. An opaque pure red
// texel turns to gray 0.299, and to 0.699 with a highlight of 0.4. Opacity arrives through
// u_alpha, not through the vertex colour.
const char* const JXGraySprite::kFragmentShader =
    "#ifdef GL_ES\n"
    "precision mediump float;\n"
    "#endif\n"
    "uniform sampler2D u_texture;\n"
    "varying vec2 v_texCoord;\n"
    "varying vec4 v_fragmentColor;\n"
    "uniform bool u_bgray;\n"
    "uniform bool u_bhigh;\n"
    "uniform float u_highlight;\n"
    "uniform float u_alpha;\n"
    "void main()\n"
    "{\n"
    "    vec4 col = texture2D(u_texture, v_texCoord);\n"
    "    float a = u_alpha;\n"
    "    float h = u_highlight;\n"
    "    if (u_bgray) {\n"
    "        float g = dot(col.rgb, vec3(0.299, 0.587, 0.114));\n"
    "        if (u_bhigh) gl_FragColor = vec4(vec3(g * a + h * col.a * a), col.a * a);\n"
    "        else gl_FragColor = vec4(vec3(g * a), col.a * a);\n"
    "    } else if (u_bhigh) {\n"
    "        gl_FragColor = vec4((col.rgb + vec3(h * col.a)) * a, col.a * a);\n"
    "    } else {\n"
    "        gl_FragColor = vec4(col.rgb * a, col.a * a);\n"
    "    }\n"
    "}\n";

namespace {
// Runs the given init step on a new sprite and deletes it on failure, so the factories return
// either an autoreleased sprite or null.
template <class F>
JXGraySprite* build(F init)
{
    JXGraySprite* s = new JXGraySprite();
    if (!init(s)) {
        delete s;
        return nullptr;
    }
    s->autorelease();
    return s;
}

int currentSerial()
{
    return UIManager::getInstance()->getRandererResetSerial();
}
} // namespace

JXGraySprite* JXGraySprite::create()
{
    return build([](JXGraySprite* s) { return s->init(); });
}

JXGraySprite* JXGraySprite::create(const std::string& file)
{
    return build([&](JXGraySprite* s) { return s->initWithFile(file); });
}

JXGraySprite* JXGraySprite::createWithTexture(engine::Texture2D* tex)
{
    // The null test comes first, so a missing texture makes the factory return null without
    // calling the init.
    return build([&](JXGraySprite* s) { return tex != nullptr && s->initWithTexture(tex); });
}

JXGraySprite* JXGraySprite::createWithTexture(engine::Texture2D* tex, const engine::Rect& rect, bool rotated)
{
    return build([&](JXGraySprite* s) { return tex != nullptr && s->initWithTexture(tex, rect, rotated); });
}

JXGraySprite* JXGraySprite::createWithSpriteFrame(engine::SpriteFrame* frame)
{
    return build([&](JXGraySprite* s) { return frame != nullptr && s->initWithSpriteFrame(frame); });
}

// An unknown name shows an error box and returns null, so callers still have to check.
JXGraySprite* JXGraySprite::createWithSpriteFrameName(const std::string& name)
{
    engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->spriteFrameByName(name);
    if (frame == nullptr) {
        char text[256];
        std::snprintf(text, sizeof text, "Invalid spriteFrameName: %s", name.c_str());
        engine::MessageBox::show(text, "ERROR");
        return nullptr;
    }
    return createWithSpriteFrame(frame);
}

JXGraySprite::~JXGraySprite()
{
    // A program built before the last renderer reset is reset before its release, because its GL
    // objects belong to the earlier renderer.
    if (m_program != nullptr && checkRenderSerial())
        m_program->reset();
    engine::safeRelease(m_program);
}

// While gray is on, a request can change only the highlight: SPRITE_HIGHLIGHT becomes
// SPRITE_GRAY_HIGHLIGHT, and a following SPRITE_NORMAL becomes SPRITE_GRAY. A button can thus send
// its press states without undoing setGray().
void JXGraySprite::setSpriteState(int s)
{
    if (m_gray)
        processShaderState(s == SPRITE_HIGHLIGHT ? SPRITE_GRAY_HIGHLIGHT : SPRITE_GRAY);
    else
        processShaderState(s);
}

// Switches gray while keeping the highlight, in both directions. A gray look set through
// setSpriteState() alone leaves m_gray false, so setGray(false) returns early and does not clear
// it.
void JXGraySprite::setGray(bool g)
{
    if (g == m_gray)
        return;
    m_gray = g;
    if (g)
        processShaderState(m_state == SPRITE_HIGHLIGHT ? SPRITE_GRAY_HIGHLIGHT : SPRITE_GRAY);
    else
        processShaderState(m_state == SPRITE_GRAY_HIGHLIGHT ? SPRITE_HIGHLIGHT : SPRITE_NORMAL);
}

void JXGraySprite::processShaderState(int s)
{
    if (s == m_state)
        return;
    m_state = s;
    setDirty(true);
    // From the first state change on, draw() checks for a stale program; sprites that never change
    // state skip that check.
    m_shaderUsed = true;
    applyShader(false);
}

// With check set, as from draw(), it does work only when the sprite is using its own program and
// the renderer was reset since that was built. Without it the program for the current state is
// applied at once. The normal state, and a failed build, fall back to the shared texture program.
void JXGraySprite::applyShader(bool check)
{
    if (check && !(m_program != nullptr && getShaderProgram() == m_program && checkRenderSerial()))
        return;
    engine::GLProgram* p = m_state != SPRITE_NORMAL ? refreshSelfProgram() : nullptr;
    if (p == nullptr) {
        setShaderProgram(engine::ShaderCache::getInstance()->programForKey("ShaderPositionTextureColor"));
        return;
    }
    setShaderProgram(p);
    // The program must be current before the uniforms below are set, since OpenGL writes them to
    // the program in use.
    p->use();
    p->setUniformsForBuiltins();
    int gray = 0, high = 0;
    float light = 0.0f;
    switch (m_state) {
    case SPRITE_GRAY: gray = 1; break;
    case SPRITE_HIGHLIGHT: high = 1; light = 0.4f; break;
    case SPRITE_GRAY_HIGHLIGHT: gray = 1; high = 1; light = 0.4f; break;
    default: break;
    }
    p->setUniformLocationWith1i(u_bgray, gray);
    p->setUniformLocationWith1i(u_bhigh, high);
    p->setUniformLocationWith1f(u_highlight, light);
    // Maps 0..255 to 0..1, so an opacity of 51 gives 0.2.
    p->setUniformLocationWith1f(u_alpha, getOpacity() / 255.0f);
}

// Each sprite owns its program. It is built on first need and reused while the render serial
// matches; after a reset the same object is cleared and built again. Null means the build failed.
engine::GLProgram* JXGraySprite::refreshSelfProgram()
{
    if (m_program != nullptr) {
        if (!checkRenderSerial())
            return m_program;
        m_program->reset();
    } else {
        m_program = new engine::GLProgram();
    }
    updateRenderSerial();
    ++m_builds;
    if (!m_program->initWithVertexShaderByteArray(engine::kPositionTextureColorVert, kFragmentShader)) {
        engine::engineAssert(false, "refreshSelfProgram Failed");
        engine::safeRelease(m_program); // the next non-zero state tries again
        return nullptr;
    }
    if (unsigned e = engine::glGetErrorStub())
        engine::engineLog("GL error 0x%x after the gray program's initialisation", e);
    // Attribute slots must be bound before link(), because OpenGL applies the bindings at link
    // time.
    m_program->addAttribute("a_position", engine::GLProgram::VERTEX_ATTRIB_POSITION);
    m_program->addAttribute("a_color", engine::GLProgram::VERTEX_ATTRIB_COLOR);
    m_program->addAttribute("a_texCoord", engine::GLProgram::VERTEX_ATTRIB_TEX_COORDS);
    m_program->link();
    m_program->updateUniforms();
    // Locations are known only after linking and may differ after a rebuild, so they are looked up
    // each time.
    u_bgray = m_program->getUniformLocationForName("u_bgray");
    u_highlight = m_program->getUniformLocationForName("u_highlight");
    u_alpha = m_program->getUniformLocationForName("u_alpha");
    u_bhigh = m_program->getUniformLocationForName("u_bhigh");
    if (unsigned e = engine::glGetErrorStub())
        engine::engineLog("GL error 0x%x after the gray program's uniform lookups", e);
    return m_program;
}

void JXGraySprite::updateRenderSerial()
{
    m_renderSerial = currentSerial();
}

// True means stale: the renderer was reset since the serial was stored. False means the program
// still fits.
bool JXGraySprite::checkRenderSerial() const
{
    return m_renderSerial != currentSerial();
}

void JXGraySprite::clearSelfRenderProgram()
{
    engine::safeRelease(m_program);
}

void JXGraySprite::draw()
{
    if (!m_drawSelf)
        return;
    // Comes before the base draw so that a stale program is rebuilt before it is used for this
    // frame.
    if (m_shaderUsed)
        applyShader(true);
    engine::Sprite::draw();
}

void JXGraySprite::setOpacity(uint8_t o)
{
    engine::Sprite::setOpacity(o);
}
