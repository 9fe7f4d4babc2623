#pragma once
#include "engine/core/Math.h"
#include "engine/graphics/Shader.h"

#include <map>
#include <string>
#include <vector>

namespace lb {

/// A shader with values for its properties. Made in code (an image effect
/// makes its own) and owned by whoever made it.
class Material {
public:
    explicit Material(const Shader* shader) : m_shader(shader) {}

    const Shader* shader() const { return m_shader; }
    void SetFloat(const std::string& name, float v);
    /// 0 when the property was never set.
    float GetFloat(const std::string& name) const;
    bool HasFloat(const std::string& name) const { return m_floats.count(name) > 0; }
    /// Property names in the order they were first set (the render layer
    /// uploads them in this order).
    const std::vector<std::string>& setOrder() const { return m_order; }
    const std::map<std::string, float>& floats() const { return m_floats; }

private:
    const Shader* m_shader;
    std::map<std::string, float> m_floats;
    std::vector<std::string> m_order;
};

}  // namespace lb
