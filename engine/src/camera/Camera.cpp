/*
 * Turns a camera's lens settings and transform into view and projection matrices, and maps between
 * screen pixels and world space. Both pixel mappings work from pixelRect, aspect and the same
 * limited field of view, so they agree with each other; they match the projection matrix when its
 * caller passes aspect(). No result is cached here, so a changed field counts from the next call.
 */
#include "engine/camera/Camera.h"

#include "engine/camera/CameraComponents.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace lb {
namespace {

// Sensible limits keep the matrices finite whatever the scene says.
float SafeFov(float fov) { return std::clamp(std::isfinite(fov) ? fov : 60.f, 0.01f, 179.f); }
float SafeNear(float n) { return std::isfinite(n) && n > 1e-5f ? n : 1e-5f; }
// Expects n to have been through SafeNear; near 0.3 with far 0.1 gives about 0.30013.
float SafeFar(float n, float f) { return std::isfinite(f) && f > n * 1.0001f ? f : n * 1.0001f + 1e-4f; }

}  // namespace

void ViewportRect::Reflect(RecordSchema<ViewportRect>& s) {
    s.Field("x", &ViewportRect::x);
    s.Field("y", &ViewportRect::y);
    s.Field("width", &ViewportRect::width);
    s.Field("height", &ViewportRect::height);
}

void Camera::Reflect(Schema<Camera>& s) {
    s.Field("fieldOfView", &Camera::fieldOfView);
    s.Field("nearClipPlane", &Camera::nearClipPlane);
    s.Field("farClipPlane", &Camera::farClipPlane);
    s.Field("depth", &Camera::depth);
    s.Field("cullingMask", &Camera::cullingMask);
    s.Field("rect", &Camera::rect);
}

void RegisterCameraComponents() { Registry::Get().Register<Camera>("Camera"); }

// With several tagged cameras, the order of FindAll decides; null when none is active.
Camera* Camera::main(Scene& scene) {
    for (Camera* c : scene.FindAll<Camera>())
        if (c->isActiveAndEnabled() && c->gameObject().CompareTag("MainCamera")) return c;
    return nullptr;
}

PixelRect Camera::pixelRect() const {
    const Vec2 screen = scene().services().screenSize;
    // The rectangle is clipped to the screen.
    const float x0 = std::clamp(rect.x, 0.f, 1.f), y0 = std::clamp(rect.y, 0.f, 1.f);
    // Each edge is clamped on its own: x -0.25 with width 1 leaves 0 to 0.75, cut off and not
    // shifted.
    const float x1 = std::clamp(rect.x + rect.width, 0.f, 1.f);
    const float y1 = std::clamp(rect.y + rect.height, 0.f, 1.f);
    return {x0 * screen.x, y0 * screen.y, std::max(0.f, x1 - x0) * screen.x,
            std::max(0.f, y1 - y0) * screen.y};
}

float Camera::aspect() const {
    const PixelRect r = pixelRect();
    return r.width > 0 && r.height > 0 ? r.width / r.height : 1.f;
}

Mat4 Camera::ViewMatrix() const {
    const Transform& t = transform();
    // Camera space without scale, then z turned round for OpenGL's -z forward.
    const Mat4 pose = glm::translate(Mat4(1.f), t.position()) * glm::mat4_cast(t.rotation());
    // A point 5 units ahead has z 5 in camera space and leaves here with z -5.
    return glm::scale(Mat4(1.f), Vec3(1, 1, -1)) * glm::inverse(pose);
}

Mat4 Camera::ProjectionMatrix(float aspectRatio) const {
    const float n = SafeNear(nearClipPlane);
    const float a = std::isfinite(aspectRatio) && aspectRatio > 0 ? aspectRatio : 1.f;
    return glm::perspective(SafeFov(fieldOfView) * math::kDeg2Rad, a, n, SafeFar(n, farClipPlane));
}

Ray Camera::ScreenPointToRay(const Vec2& p) const {
    const PixelRect r = pixelRect();
    const float w = r.width > 0 ? r.width : 1.f, h = r.height > 0 ? r.height : 1.f;
    const float nx = (p.x - r.x) / w * 2.f - 1.f;
    const float ny = (p.y - r.y) / h * 2.f - 1.f;
    const float tanHalf = std::tan(SafeFov(fieldOfView) * math::kDeg2Rad * 0.5f);
    // At 90 degrees tanHalf is 1, so on an 800 by 600 rectangle the right edge at mid height gives
    // (1.33, 0, 1).
    const Vec3 local(nx * tanHalf * aspect(), ny * tanHalf, 1.f);  // at unit distance ahead
    const Transform& t = transform();
    const Quat q = t.rotation();
    Ray ray;
    ray.origin = t.position() + q * (local * SafeNear(nearClipPlane));
    ray.direction = glm::normalize(q * local);
    return ray;
}

// The z returned is the distance along the camera's forward axis, negative behind it, where x and
// y come out mirrored about the centre.
Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
    const Transform& t = transform();
    const Vec3 local = glm::conjugate(t.rotation()) * (world - t.position());
    const PixelRect r = pixelRect();
    const float tanHalf = std::tan(SafeFov(fieldOfView) * math::kDeg2Rad * 0.5f);
    // In the camera's own plane the divisions below would blow up, so the centre is returned with
    // depth 0.
    if (std::abs(local.z) < 1e-12f) return {r.x + r.width * 0.5f, r.y + r.height * 0.5f, 0.f};
    const float nx = local.x / (local.z * tanHalf * aspect());
    const float ny = local.y / (local.z * tanHalf);
    return {r.x + (nx + 1.f) * 0.5f * r.width, r.y + (ny + 1.f) * 0.5f * r.height, local.z};
}

}  // namespace lb
