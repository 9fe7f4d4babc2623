/*
 * Passes the rendered image through a scanline shader, using a material built on first need and
 * dropped on disable.
 */
#include "game/helpers/ScanlinesEffect.h"

namespace lb::game {

Material* ScanlinesEffect::material() {
    // An existing material is kept, so a newly assigned shader takes effect only after OnDisable
    // has dropped the old one.
    if (!_material && shader) _material = std::make_unique<Material>(shader);
    return _material.get();
}

void ScanlinesEffect::OnRenderImage(const RenderImage& source, const RenderImage& destination) {
    GraphicsDevice& device = CurrentGraphicsDevice();
    Material* m = material();
    if (!m) {
        // Without a shader the image still has to reach the screen.
        device.Blit(source, destination, nullptr, 0);
        return;
    }
    // Written on every render, so changed settings show in the next image.
    m->SetFloat("_LineWidth", lineWidth);
    m->SetFloat("_Hardness", hardness);
    m->SetFloat("_Speed", displacementSpeed);
    device.Blit(source, destination, m, 0);
}

void ScanlinesEffect::OnDisable() { _material.reset(); }

void ScanlinesEffect::Reflect(Schema<ScanlinesEffect>& s) {
    s.Field("shader", &ScanlinesEffect::shader)
        .Field("lineWidth", &ScanlinesEffect::lineWidth)
        .Field("hardness", &ScanlinesEffect::hardness)
        .Field("displacementSpeed", &ScanlinesEffect::displacementSpeed);
}

}  // namespace lb::game
