/*
 * Compiles and links a vertex and a fragment source into one GL program and sets its uniforms by
 * name. Build must succeed first, and Use must come before Set, because glUniform calls write to
 * the program in use while Location asks this object's own. The object owns the program and hands
 * it over when moved.
 */
#include "engine/render/ShaderProgram.h"

#include "engine/render/Gl.h"

#include <glm/gtc/type_ptr.hpp>

#include <utility>

namespace lb::render {

namespace {

// Writes out only on success and deletes a shader that failed, so Build can tell by a zero handle
// that there is nothing to free.
bool Compile(GLenum kind, const std::string& source, GLuint& out, std::string& error) {
    const std::string full = std::string(ShaderProgram::VersionHeader()) + source;
    GLuint s = glCreateShader(kind);
    const char* text = full.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log - 1, nullptr, log);
        error = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log;
        glDeleteShader(s);
        return false;
    }
    out = s;
    return true;
}

}  // namespace

// The version must come first in the text, so the sources carry none. GLES fragment shaders have
// no default float precision, hence the extra lines there.
const char* ShaderProgram::VersionHeader() {
#if defined(LASTBELL_GLES)
    return "#version 300 es\nprecision highp float;\nprecision mediump sampler2D;\n";
#else
    return "#version 330 core\n";
#endif
}

ShaderProgram::~ShaderProgram() {
    if (m_program) glDeleteProgram(m_program);
}

// Leaves 0 in the source, so its destructor deletes nothing.
ShaderProgram::ShaderProgram(ShaderProgram&& o) noexcept
    : m_program(std::exchange(o.m_program, 0)), m_locations(std::move(o.m_locations)) {}

ShaderProgram& ShaderProgram::operator=(ShaderProgram&& o) noexcept {
    if (this != &o) {
        if (m_program) glDeleteProgram(m_program);
        m_program = std::exchange(o.m_program, 0);
        m_locations = std::move(o.m_locations);
    }
    return *this;
}

// The old program is replaced only after the new one links, so a failed rebuild leaves the earlier
// one usable.
bool ShaderProgram::Build(const std::string& name, const std::string& vertex,
                          const std::string& fragment, std::string& error) {
    GLuint vs = 0, fs = 0;
    if (!Compile(GL_VERTEX_SHADER, vertex, vs, error) ||
        !Compile(GL_FRAGMENT_SHADER, fragment, fs, error)) {
        if (vs) glDeleteShader(vs);
        error = name + ": " + error;
        return false;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    // Fixed attribute slots so every mesh works with every program.
    glBindAttribLocation(p, 0, "aPosition");
    glBindAttribLocation(p, 1, "aNormal");
    glBindAttribLocation(p, 2, "aUv");
    // Attribute slots take effect at the next link, so the binds have to come before this.
    glLinkProgram(p);
    // Attached shaders are only marked here; GL frees them together with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p, sizeof log - 1, nullptr, log);
        error = name + ": link: " + log;
        glDeleteProgram(p);
        return false;
    }
    if (m_program) glDeleteProgram(m_program);
    m_program = p;
    // Locations belong to the program just replaced.
    m_locations.clear();
    return true;
}

void ShaderProgram::Use() const { glUseProgram(m_program); }

// A name the program lacks is cached as -1, which glUniform ignores, so a misspelt name raises no
// error.
int ShaderProgram::Location(const char* name) {
    auto it = m_locations.find(name);
    if (it != m_locations.end()) return it->second;
    const int loc = glGetUniformLocation(m_program, name);
    m_locations.emplace(name, loc);
    return loc;
}

void ShaderProgram::Set(const char* name, float v) { glUniform1f(Location(name), v); }
void ShaderProgram::Set(const char* name, int v) { glUniform1i(Location(name), v); }
void ShaderProgram::Set(const char* name, const Vec2& v) { glUniform2f(Location(name), v.x, v.y); }
void ShaderProgram::Set(const char* name, const Vec3& v) {
    glUniform3f(Location(name), v.x, v.y, v.z);
}
void ShaderProgram::Set(const char* name, const Vec4& v) {
    glUniform4f(Location(name), v.x, v.y, v.z, v.w);
}
void ShaderProgram::Set(const char* name, const Mat4& m) {
    glUniformMatrix4fv(Location(name), 1, GL_FALSE, glm::value_ptr(m));
}

}  // namespace lb::render
