#pragma once
#include "engine/core/Math.h"
#include "engine/render/Mesh.h"
#include "engine/render/ShaderProgram.h"

#include <map>
#include <memory>
#include <string>

namespace lb {
class Scene;
class Sprite;
class GameObject;
}  // namespace lb

namespace lb::render {

class TextureCache;

/// What a camera sees with: the camera modules' numbers turned into GL
/// matrices (GL looks down -z in a right-handed space; the world is
/// left-handed, so the view mirrors z).
struct CameraView {
    Mat4 view{1.f};
    Mat4 projection{1.f};
    Vec3 position{0.f};
    uint32_t cullingMask = 0xffffffffu;
    /// Clears colour and depth first (the first camera), or depth only
    /// (an overlay camera drawn on top).
    bool clearColor = true;
    /// Part of the framebuffer it draws into (width 0: all of it).
    int viewportX = 0, viewportY = 0, viewportWidth = 0, viewportHeight = 0;
};

/// A view from a transform-like pose and lens numbers.
CameraView MakeCameraView(const Vec3& position, const Quat& rotation, float verticalFovDegrees,
                          float nearPlane, float farPlane, float aspect);

/// Draws a scene's mesh renderers from a camera with the scene's lights and fog.
class SceneRenderer {
public:
    SceneRenderer();
    ~SceneRenderer();
    /// Builds the programs; false with the driver's reason (no context, ...).
    bool Init(std::string& error);

    /// Draws every active, enabled mesh renderer whose layer is in the
    /// camera's mask into the bound framebuffer of `width` × `height`.
    void Render(Scene& scene, const CameraView& camera, int width, int height);

    TextureCache& textures() { return *m_textures; }

    /// Exponent put on every drawn colour channel, background included (the
    /// player's brightness, see BrightnessGamma): 1 leaves colours as they
    /// are, above 1 darkens, below 1 lightens. Kept within 0.25..4.
    void SetGamma(float gamma);
    float gamma() const { return m_gamma; }

private:
    float m_gamma = 1;
    const GpuMesh& MeshFor(int shape);
    ShaderProgram m_lit;
    std::map<int, GpuMesh> m_meshes;
    std::unique_ptr<TextureCache> m_textures;
};

/// GPU textures for sprites, made on first use.
class TextureCache {
public:
    ~TextureCache();
    /// The texture of `sprite` (0 for none).
    unsigned Get(const Sprite* sprite);
    /// A 1 × 1 white texture, for untextured draws.
    unsigned White();

private:
    std::map<const Sprite*, unsigned> m_textures;
    unsigned m_white = 0;
};

}  // namespace lb::render
