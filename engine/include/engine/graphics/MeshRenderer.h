#pragma once
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/FieldCodec.h"

#include <string>

namespace lb {

template <class T>
class Schema;
class Sprite;

enum class MeshShape { Box, Plane, Quad, Sphere, Capsule, Cylinder, Model };
LB_ENUM_NAMES(MeshShape, {MeshShape::Box, "Box"}, {MeshShape::Plane, "Plane"},
              {MeshShape::Quad, "Quad"}, {MeshShape::Sphere, "Sphere"},
              {MeshShape::Capsule, "Capsule"}, {MeshShape::Cylinder, "Cylinder"},
              {MeshShape::Model, "Model"})

/// Draws a mesh with a simple material where its object is. Primitives are
/// unit sized (box 1 × 1 × 1, plane 1 × 1 facing up, sphere diameter 1,
/// capsule and cylinder height 2 and diameter 1) and follow the object's scale.
class MeshRenderer : public Component {
public:
    static void Reflect(Schema<MeshRenderer>& s);

    MeshShape mesh = MeshShape::Box;
    std::string model;  ///< glTF model in content/models when mesh is Model
    Color color{1, 1, 1, 1};
    const Sprite* texture = nullptr;
    Vec2 textureScale{1, 1};
    Color emissive{0, 0, 0, 1};
    float emissiveIntensity = 0;
    bool unlit = false;  ///< ignores lights and fog (screens, signs)
};

enum class LightType { Directional, Point, Spot };
LB_ENUM_NAMES(LightType, {LightType::Directional, "Directional"}, {LightType::Point, "Point"},
              {LightType::Spot, "Spot"})

/// A light; it shines along its object's forward (directional and spot).
class Light : public Component {
public:
    static void Reflect(Schema<Light>& s);

    LightType type = LightType::Point;
    Color color{1, 1, 1, 1};
    float intensity = 1;
    float range = 10;       ///< point and spot: no light beyond it
    float spotAngle = 30;   ///< spot: full cone angle, degrees
};

/// The scene's mood: ambient light, distance fog and the clear colour. One
/// per scene; without one the defaults below hold.
class RenderSettings : public Component {
public:
    static void Reflect(Schema<RenderSettings>& s);

    Color ambientColor{0.2f, 0.2f, 0.2f, 1};
    Color backgroundColor{0, 0, 0, 1};
    bool fog = false;
    Color fogColor{0, 0, 0, 1};
    float fogStart = 5;   ///< metres where fog begins
    float fogEnd = 30;    ///< metres where fog is complete
};

/// Registers MeshRenderer, Light and RenderSettings.
void RegisterGraphicsComponents();

}  // namespace lb
