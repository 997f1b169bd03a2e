#pragma once
// A shader program that records what is done to it: compile, attribute
// bindings, link, uniform writes. Uniform locations are handed out in order
// of first lookup, starting at 0, for the names the program's sources mention
// (any other name answers -1, as GL does for an unused uniform).
#include <map>
#include <string>
#include <vector>

#include "engine/Ref.h"

namespace engine {

// The standard vertex shader for position, texture coordinate and colour.
extern const char* const kPositionTextureColorVert;
extern const char* const kPositionTextureColorFrag;

class GLProgram : public Ref {
public:
    static constexpr unsigned VERTEX_ATTRIB_POSITION = 0;
    static constexpr unsigned VERTEX_ATTRIB_COLOR = 1;
    static constexpr unsigned VERTEX_ATTRIB_TEX_COORDS = 2;

    GLProgram() = default;
    // False when either source is empty or failure was injected.
    bool initWithVertexShaderByteArray(const char* vert, const char* frag);
    // Tests: the next initialisation fails.
    static void failNextInit(bool fail);

    void addAttribute(const std::string& name, unsigned index);
    bool link();
    void updateUniforms();
    void use();
    void setUniformsForBuiltins();
    int getUniformLocationForName(const std::string& name);
    void setUniformLocationWith1i(int location, int v);
    void setUniformLocationWith1f(int location, float v);
    // Rebuild after a renderer reset: sources kept, state cleared, relinked by the caller.
    void reset();

    bool isLinked() const { return m_linked; }
    const std::string& vertexSource() const { return m_vert; }
    const std::string& fragmentSource() const { return m_frag; }
    const std::map<std::string, unsigned>& attributes() const { return m_attributes; }
    // Last value written at a location (ints and floats kept apart).
    bool uniformInt(int location, int& out) const;
    bool uniformFloat(int location, float& out) const;
    // Every call in order, e.g. "init", "link", "use", "1i 0 1".
    const std::vector<std::string>& calls() const { return m_calls; }

private:
    std::string m_vert, m_frag;
    std::map<std::string, unsigned> m_attributes;
    std::map<std::string, int> m_locations;
    std::map<int, int> m_ints;
    std::map<int, float> m_floats;
    std::vector<std::string> m_calls;
    bool m_linked = false;
};

// Always 0 (no error) in the headless renderer.
unsigned glGetErrorStub();

// Programs by key; "ShaderPositionTextureColor" is there from the start.
class ShaderCache {
public:
    static ShaderCache* getInstance();
    GLProgram* programForKey(const std::string& key) const;
    void addProgram(GLProgram* p, const std::string& key);
    // Rebuilds the standard programs after a context loss (journaled).
    void reloadDefaultShaders();
    void purge();

private:
    ShaderCache();
    void loadDefaultShaders();
    std::map<std::string, GLProgram*> m_programs;
};

}  // namespace engine
