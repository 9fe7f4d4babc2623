#pragma once
#include "engine/core/Math.h"

#include <string>
#include <unordered_map>

namespace lb::render {

/// A linked vertex + fragment program. Sources carry no #version line: the
/// desktop build prefixes "#version 330 core", the phone build
/// "#version 300 es" with default precisions, so one source serves both.
class ShaderProgram {
public:
    ShaderProgram() = default;
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;
    ShaderProgram(ShaderProgram&& o) noexcept;
    ShaderProgram& operator=(ShaderProgram&& o) noexcept;

    /// Compiles and links; false with the driver's message in `error`.
    bool Build(const std::string& name, const std::string& vertex, const std::string& fragment,
               std::string& error);
    bool valid() const { return m_program != 0; }
    void Use() const;

    /// Uniform setters; unknown names are ignored (the driver drops unused ones).
    void Set(const char* name, float v);
    void Set(const char* name, int v);
    void Set(const char* name, const Vec2& v);
    void Set(const char* name, const Vec3& v);
    void Set(const char* name, const Vec4& v);
    void Set(const char* name, const Mat4& m);
    int Location(const char* name);

    /// The version header this build puts in front of every shader.
    static const char* VersionHeader();

private:
    unsigned m_program = 0;
    std::unordered_map<std::string, int> m_locations;
};

}  // namespace lb::render
