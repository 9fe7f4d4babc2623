#pragma once
#include "engine/graphics/ImageEffect.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Shader.h"
#include "engine/scene/Registry.h"

#include <memory>

namespace lb::game {

/// Draws scan lines over the camera's finished image through `shader`.
class ScanlinesEffect : public ImageEffect {
public:
    const Shader* shader = nullptr;
    float lineWidth = 2;
    float hardness = 0.9f;
    float displacementSpeed = 0.1f;

    void OnRenderImage(const RenderImage& source, const RenderImage& destination) override;
    /// The material, made from `shader` on first use (nullptr without a shader).
    Material* material();
    bool hasMaterial() const { return _material != nullptr; }
    static void Reflect(Schema<ScanlinesEffect>& s);

protected:
    void OnDisable() override;

private:
    // Made in code, never saved with the scene.
    std::unique_ptr<Material> _material;
};

}  // namespace lb::game
