// Shader programs that record compiles, links and uniform writes, and the shader cache.
#include "engine/render/GLProgram.h"

#include <cstdio>

#include "engine/GLJournal.h"

namespace engine {

// The attribute names must match those bound in loadDefaultShaders.
const char* const kPositionTextureColorVert =
    "attribute vec4 a_position;\n"
    "attribute vec2 a_texCoord;\n"
    "attribute vec4 a_color;\n"
    "uniform mat4 CC_MVPMatrix;\n"
    "varying lowp vec4 v_fragmentColor;\n"
    "varying mediump vec2 v_texCoord;\n"
    "void main()\n"
    "{\n"
    "    gl_Position = CC_MVPMatrix * a_position;\n"
    "    v_fragmentColor = a_color;\n"
    "    v_texCoord = a_texCoord;\n"
    "}\n";

// Both varyings must agree in name and type with the vertex shader for a real GL link.
const char* const kPositionTextureColorFrag =
    "varying lowp vec4 v_fragmentColor;\n"
    "varying mediump vec2 v_texCoord;\n"
    "uniform sampler2D CC_Texture0;\n"
    "void main()\n"
    "{\n"
    "    gl_FragColor = v_fragmentColor * texture2D(CC_Texture0, v_texCoord);\n"
    "}\n";

namespace {
bool g_failNextInit = false;
}

void GLProgram::failNextInit(bool fail) { g_failNextInit = fail; }

// The call is logged before any check, so failed attempts show up too. A failure leaves the
// earlier sources in place, and an injected failure is used up by one call.
bool GLProgram::initWithVertexShaderByteArray(const char* vert, const char* frag) {
    m_calls.push_back("init");
    if (g_failNextInit) {
        g_failNextInit = false;
        return false;
    }
    if (!vert || !frag || !*vert || !*frag) return false;
    m_vert = vert;
    m_frag = frag;
    return true;
}

void GLProgram::addAttribute(const std::string& name, unsigned index) {
    m_attributes[name] = index;
    m_calls.push_back("attribute " + name + " " + std::to_string(index));
}

bool GLProgram::link() {
    m_calls.push_back("link");
    // Linking needs nothing but two stored sources; its result decides whether new uniform names
    // can be looked up.
    m_linked = !m_vert.empty() && !m_frag.empty();
    return m_linked;
}

void GLProgram::updateUniforms() { m_calls.push_back("updateUniforms"); }
void GLProgram::use() { m_calls.push_back("use"); }
void GLProgram::setUniformsForBuiltins() { m_calls.push_back("builtins"); }

// Known names answer from the map. A new one needs a linked program and must occur in the text of
// either source. Looking up CC_MVPMatrix, CC_Texture0 and CC_MVPMatrix again gives 0, 1 and 0.
int GLProgram::getUniformLocationForName(const std::string& name) {
    auto it = m_locations.find(name);
    if (it != m_locations.end()) return it->second;
    bool declared = m_vert.find(name) != std::string::npos || m_frag.find(name) != std::string::npos;
    if (!m_linked || name.empty() || !declared) return -1;
    // The size is read before the insertion, so the first name gets 0.
    int loc = (int)m_locations.size();
    m_locations[name] = loc;
    return loc;
}

void GLProgram::setUniformLocationWith1i(int location, int v) {
    // A failed lookup's -1 may be passed straight in: nothing is stored or logged, much as GL
    // ignores location -1.
    if (location < 0) return;
    m_ints[location] = v;
    m_calls.push_back("1i " + std::to_string(location) + " " + std::to_string(v));
}

void GLProgram::setUniformLocationWith1f(int location, float v) {
    if (location < 0) return;
    m_floats[location] = v;
    char buf[64];
    // %g keeps the log short, with 0.5 at location 0 giving "1f 0 0.5"; the map holds the
    // unrounded value.
    snprintf(buf, sizeof buf, "1f %d %g", location, v);
    m_calls.push_back(buf);
}

// Forgets the locations, so numbering starts again at 0 and callers must look names up again. The
// call log is kept and gains an entry.
void GLProgram::reset() {
    m_attributes.clear();
    m_locations.clear();
    m_ints.clear();
    m_floats.clear();
    m_linked = false;
    m_calls.push_back("reset");
}

// When nothing was written at the location, the result is false and out is left untouched.
bool GLProgram::uniformInt(int location, int& out) const {
    auto it = m_ints.find(location);
    if (it == m_ints.end()) return false;
    out = it->second;
    return true;
}

bool GLProgram::uniformFloat(int location, float& out) const {
    auto it = m_floats.find(location);
    if (it == m_floats.end()) return false;
    out = it->second;
    return true;
}

unsigned glGetErrorStub() { return 0; }

ShaderCache* ShaderCache::getInstance() {
    // Created on first use and never deleted, so it stays valid until the process ends.
    static ShaderCache* c = new ShaderCache();
    return c;
}

ShaderCache::ShaderCache() { loadDefaultShaders(); }

void ShaderCache::loadDefaultShaders() {
    GLProgram* p = programForKey("ShaderPositionTextureColor");
    if (!p) {
        p = new GLProgram();
        m_programs["ShaderPositionTextureColor"] = p;
    } else {
        // Reusing the object keeps pointers held by callers valid across a reload.
        p->reset();
    }
    p->initWithVertexShaderByteArray(kPositionTextureColorVert, kPositionTextureColorFrag);
    // Bindings come before link because GL applies attribute locations at link time.
    p->addAttribute("a_position", GLProgram::VERTEX_ATTRIB_POSITION);
    p->addAttribute("a_color", GLProgram::VERTEX_ATTRIB_COLOR);
    p->addAttribute("a_texCoord", GLProgram::VERTEX_ATTRIB_TEX_COORDS);
    p->link();
    p->updateUniforms();
}

GLProgram* ShaderCache::programForKey(const std::string& key) const {
    auto it = m_programs.find(key);
    return it == m_programs.end() ? nullptr : it->second;
}

void ShaderCache::addProgram(GLProgram* p, const std::string& key) {
    if (!p) return;
    // Retaining before the old entry is released matters when the same program is added again
    // under its key: the reverse order could destroy it.
    p->retain();
    auto it = m_programs.find(key);
    if (it != m_programs.end()) it->second->release();
    m_programs[key] = p;
}

void ShaderCache::reloadDefaultShaders() {
    GLJournal::record("reloadDefaultShaders");
    loadDefaultShaders();
}

// Unlike a reload, this drops the old objects, so the standard program is a new one afterwards. A
// pointer obtained earlier is only good if its holder retained it.
void ShaderCache::purge() {
    for (auto& kv : m_programs) kv.second->release();
    m_programs.clear();
    loadDefaultShaders();
}

}  // namespace engine
