#pragma once
#include "engine/core/Math.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Component.h"
#include "engine/scene/FieldCodec.h"

namespace lb {

class Scene;
template <class T>
class Schema;

/// The part of the screen a camera draws into, as fractions of the screen
/// (0..1, origin bottom-left).
struct ViewportRect {
    float x = 0, y = 0, width = 1, height = 1;
    static void Reflect(RecordSchema<ViewportRect>& s);
    bool operator==(const ViewportRect&) const = default;
};

/// Pixel rectangle on the screen, origin bottom-left.
struct PixelRect {
    float x = 0, y = 0, width = 0, height = 0;
};

/// A perspective camera looking along its object's forward (+z). It is on
/// while it is enabled and its object is active. Screen points are in pixels
/// of the scene's screen (Services::screenSize), origin bottom-left.
class Camera : public Component {
public:
    float fieldOfView = 60.f;    ///< vertical, degrees
    float nearClipPlane = 0.3f;  ///< distance along forward
    float farClipPlane = 1000.f;
    float depth = 0.f;           ///< cameras draw in rising depth order
    LayerMask cullingMask;       ///< layers it draws
    ViewportRect rect;

    static void Reflect(Schema<Camera>& s);

    /// The first enabled camera tagged "MainCamera" in scene order, nullptr when none.
    static Camera* main(Scene& scene);

    /// Its part of the screen in pixels.
    PixelRect pixelRect() const;
    /// Width over height of pixelRect(); 1 for an empty rectangle.
    float aspect() const;

    /// The ray from the near plane through a screen point.
    Ray ScreenPointToRay(const Vec2& screenPoint) const;
    /// Pixels (x, y) and distance in front of the camera along its forward (z).
    /// Points behind the camera get a negative z.
    Vec3 WorldToScreenPoint(const Vec3& worldPoint) const;
    /// World to view space; view space looks down -z (right-handed, for OpenGL).
    Mat4 ViewMatrix() const;
    /// OpenGL perspective projection (clip z -1..1) for `aspect` = width / height.
    Mat4 ProjectionMatrix(float aspect) const;
};

}  // namespace lb
