/*
 * Stores floats by name and remembers the order names were first set; an unset name reads as 0.
 */
#include "engine/graphics/Material.h"

#include <algorithm>

namespace lb {

void Material::SetFloat(const std::string& name, float v) {
    if (!m_floats.count(name)) m_order.push_back(name);
    m_floats[name] = v;
}

float Material::GetFloat(const std::string& name) const {
    auto it = m_floats.find(name);
    return it == m_floats.end() ? 0.0f : it->second;
}

}  // namespace lb
