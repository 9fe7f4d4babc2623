/*
 * Lists the fields of the mesh, light and render settings components for their schemas, and
 * registers the three classes by name. The quoted field names are separate from the C++ member
 * names, as lightType shows, so renaming a member need not change them.
 */
#include "engine/graphics/MeshRenderer.h"

#include "engine/scene/Registry.h"
#if __has_include("engine/ui/Sprite.h")
#include "engine/ui/Sprite.h"
// Set only when the sprite header can be found, so the code also builds without it.
#define LB_HAVE_SPRITE 1
#endif

namespace lb {

void MeshRenderer::Reflect(Schema<MeshRenderer>& s) {
    s.Field("mesh", &MeshRenderer::mesh);
    s.Field("model", &MeshRenderer::model);
    s.Field("color", &MeshRenderer::color);
#ifdef LB_HAVE_SPRITE
    // Without the sprite header this field is left out of the schema altogether.
    s.Field("texture", &MeshRenderer::texture);
#endif
    s.Field("textureScale", &MeshRenderer::textureScale);
    s.Field("emissive", &MeshRenderer::emissive);
    s.Field("emissiveIntensity", &MeshRenderer::emissiveIntensity);
    s.Field("unlit", &MeshRenderer::unlit);
}

void Light::Reflect(Schema<Light>& s) {
    s.Field("lightType", &Light::type);  // "type" names the class in scene files
    s.Field("color", &Light::color);
    s.Field("intensity", &Light::intensity);
    s.Field("range", &Light::range);
    s.Field("spotAngle", &Light::spotAngle);
}

void RenderSettings::Reflect(Schema<RenderSettings>& s) {
    s.Field("ambientColor", &RenderSettings::ambientColor);
    s.Field("backgroundColor", &RenderSettings::backgroundColor);
    s.Field("fog", &RenderSettings::fog);
    s.Field("fogColor", &RenderSettings::fogColor);
    s.Field("fogStart", &RenderSettings::fogStart);
    s.Field("fogEnd", &RenderSettings::fogEnd);
}

void RegisterGraphicsComponents() {
    Registry::Get().Register<MeshRenderer>("MeshRenderer");
    Registry::Get().Register<Light>("Light");
    Registry::Get().Register<RenderSettings>("RenderSettings");
}

}  // namespace lb
