/*
 * Draws one camera's view of a scene with a single lit shader, opaque meshes first and see-through
 * ones blended after them. MakeCameraView turns a pose into matrices; Render then sets the
 * viewport, clears, uploads the camera and light uniforms once and the mesh uniforms per draw.
 * Init must have succeeded before Render, which depends on the program built there. Shape meshes
 * and sprite textures are made on first use and kept for later frames, so the GL context must be
 * current both while drawing and when these objects are destroyed.
 */
#include "engine/render/SceneRenderer.h"

#include "engine/graphics/MeshRenderer.h"
#include "engine/render/Gl.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Sprite.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace lb::render {

namespace {

// Must match the array sizes and the loop bound written as 8 in kLitFragment. Raising it here
// alone adds no light, because the shader loop still stops at 8.
constexpr int kMaxLights = 8;

// Has no #version line because Compile in ShaderProgram puts one in front. The normal matrix is
// cut to 3x3 so that translation cannot bend a normal.
const char* kLitVertex = R"(
in vec3 aPosition;
in vec3 aNormal;
in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uNormalMatrix;
uniform mat4 uView;
uniform mat4 uProjection;
uniform vec2 uUvScale;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = mat3(uNormalMatrix) * aNormal;
    vUv = aUv * uUvScale;
    gl_Position = uProjection * uView * world;
}
)";

// Unlit surfaces return early, before lights and fog. Light i falls off as the square of 1 -
// distance / range: at 5 units with range 10 it keeps 0.25. A spot softens between the cone's edge
// and a fifth of the way to its axis in cosine, so an edge cosine of 0.5 reaches full strength at
// 0.6. Fog is linear: with a range of 10 to 30, a point at 15 takes a quarter of the fog colour. V
// is flipped because sprite rows are uploaded top row first.
const char* kLitFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
uniform vec4 uColor;
uniform sampler2D uTexture;
uniform vec3 uEmissive;
uniform int uUnlit;
uniform vec3 uAmbient;
uniform int uLightCount;
uniform vec4 uLightPosition[8];   // w: 0 directional, 1 point, 2 spot
uniform vec3 uLightDirection[8];  // where the light shines
uniform vec3 uLightColor[8];      // colour times intensity
uniform vec2 uLightCone[8];       // range, cosine of the half angle
uniform int uFog;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
uniform vec3 uCameraPosition;
uniform float uGamma;  // the player's brightness: 1 leaves colours alone
out vec4 fragColor;
vec3 Bright(vec3 c) { return pow(clamp(c, 0.0, 1.0), vec3(uGamma)); }
void main() {
    vec4 base = uColor * texture(uTexture, vec2(vUv.x, 1.0 - vUv.y));
    if (uUnlit == 1) { fragColor = vec4(Bright(base.rgb + uEmissive), base.a); return; }
    vec3 n = normalize(vNormal);
    vec3 light = uAmbient;
    for (int i = 0; i < 8; ++i) {
        if (i >= uLightCount) break;
        vec3 toLight;
        float fade = 1.0;
        if (uLightPosition[i].w < 0.5) {
            toLight = -uLightDirection[i];
        } else {
            vec3 d = uLightPosition[i].xyz - vWorld;
            float dist = length(d);
            toLight = d / max(dist, 1e-4);
            float k = clamp(1.0 - dist / uLightCone[i].x, 0.0, 1.0);
            fade = k * k;
            if (uLightPosition[i].w > 1.5) {
                float c = dot(-toLight, uLightDirection[i]);
                fade *= smoothstep(uLightCone[i].y, mix(uLightCone[i].y, 1.0, 0.2), c);
            }
        }
        light += uLightColor[i] * max(dot(n, toLight), 0.0) * fade;
    }
    vec3 rgb = base.rgb * light + uEmissive;
    if (uFog == 1) {
        float dist = length(vWorld - uCameraPosition);
        float f = clamp((dist - uFogRange.x) / max(uFogRange.y - uFogRange.x, 1e-4), 0.0, 1.0);
        rgb = mix(rgb, uFogColor, f);
    }
    fragColor = vec4(Bright(rgb), base.a);
}
)";

// Drops alpha, which the vec3 uniforms have no place for.
Vec3 Rgb(const Color& c) { return {c.r, c.g, c.b}; }

}  // namespace

// The view is the inverse of the camera's pose, then a z mirror. For an unrotated camera at the
// origin a point at (0, 0, 5) becomes (0, 0, -5), which GL sees as in front. The field of view is
// vertical and in degrees.
CameraView MakeCameraView(const Vec3& position, const Quat& rotation, float fov, float nearPlane,
                          float farPlane, float aspect) {
    CameraView v;
    const Mat4 world = glm::translate(Mat4(1.f), position) * glm::mat4_cast(rotation);
    // Mirror z: the world looks down +z, GL down -z.
    v.view = glm::scale(Mat4(1.f), Vec3(1, 1, -1)) * glm::inverse(world);
    // An aspect of zero, below zero or NaN fails the test and becomes 1, so a window without
    // height does not cause a division by zero.
    v.projection = glm::perspective(glm::radians(fov), aspect > 0 ? aspect : 1.f, nearPlane, farPlane);
    v.position = position;
    return v;
}

SceneRenderer::SceneRenderer() : m_textures(std::make_unique<TextureCache>()) {}
SceneRenderer::~SceneRenderer() = default;

// The finite test comes first because clamp would let NaN through. The value is an exponent on
// colours from 0 to 1, so larger means darker: 0.5 becomes 0.25 at gamma 2.
void SceneRenderer::SetGamma(float gamma) { m_gamma = std::isfinite(gamma) ? std::clamp(gamma, 0.25f, 4.f) : 1.f; }

bool SceneRenderer::Init(std::string& error) { return m_lit.Build("lit", kLitVertex, kLitFragment, error); }

// Builds the primitive at the first request for a shape, so the upload happens in the middle of
// the first frame that shows it.
const GpuMesh& SceneRenderer::MeshFor(int shape) {
    auto it = m_meshes.find(shape);
    if (it == m_meshes.end())
        it = m_meshes.emplace(shape, GpuMesh(MakePrimitive(static_cast<MeshShape>(shape)))).first;
    return it->second;
}

// Draws into the framebuffer that is bound at the call. The width and height count only when the
// camera has no viewport of its own. Blending is left off and depth writes on, which the next
// call's clear relies on.
void SceneRenderer::Render(Scene& scene, const CameraView& camera, int width, int height) {
    // Lives for the whole function because settings may point at it until the last uniform is set.
    const RenderSettings defaults;
    const RenderSettings* settings = scene.FindFirst<RenderSettings>();
    if (!settings) settings = &defaults;

    const bool part = camera.viewportWidth > 0 && camera.viewportHeight > 0;
    if (part) {
        glViewport(camera.viewportX, camera.viewportY, camera.viewportWidth, camera.viewportHeight);
        // Clearing follows the scissor, so a small camera clears only its own part.
        glEnable(GL_SCISSOR_TEST);
        glScissor(camera.viewportX, camera.viewportY, camera.viewportWidth, camera.viewportHeight);
    } else {
        glViewport(0, 0, width, height);
    }
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // The view mirrors z, which flips winding; both sides are drawn.
    glDisable(GL_CULL_FACE);
    if (camera.clearColor) {
        const Color bg = settings->backgroundColor;
        // The clear does not pass through the shader, so the same curve as Bright is applied here;
        // otherwise background and fog of one colour would differ.
        auto bright = [this](float c) { return std::pow(std::clamp(c, 0.f, 1.f), m_gamma); };
        glClearColor(bright(bg.r), bright(bg.g), bright(bg.b), 1.f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else {
        // Keeps the colours already there, so this camera draws over an earlier one's picture
        // without being hidden by its depth.
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    // Only the clear needed the scissor, and left on it would cut later clears and draws to this
    // camera's part.
    glDisable(GL_SCISSOR_TEST);

    // Has to come before the Set calls, which write to the program in use.
    m_lit.Use();
    m_lit.Set("uView", camera.view);
    m_lit.Set("uProjection", camera.projection);
    m_lit.Set("uCameraPosition", camera.position);
    m_lit.Set("uAmbient", Rgb(settings->ambientColor));
    m_lit.Set("uFog", settings->fog ? 1 : 0);
    m_lit.Set("uFogColor", Rgb(settings->fogColor));
    m_lit.Set("uFogRange", Vec2(settings->fogStart, settings->fogEnd));
    // Texture unit 0, the one the draw lambda makes active.
    m_lit.Set("uTexture", 0);
    m_lit.Set("uGamma", m_gamma);

    int count = 0;
    // Lights take slots in the order FindAll gives them, not by distance; once eight are taken the
    // rest are ignored. Disabled lights use no slot.
    for (Light* l : scene.FindAll<Light>()) {
        if (!l->isActiveAndEnabled() || count >= kMaxLights) continue;
        const std::string i = std::to_string(count);
        const Transform& t = l->transform();
        // The shader tests this against 0.5 and 1.5, so the three values must stay in this order.
        const float kind = l->type == LightType::Directional ? 0.f : l->type == LightType::Point ? 1.f : 2.f;
        m_lit.Set(("uLightPosition[" + i + "]").c_str(), Vec4(t.position(), kind));
        m_lit.Set(("uLightDirection[" + i + "]").c_str(), glm::normalize(t.forward()));
        m_lit.Set(("uLightColor[" + i + "]").c_str(), Rgb(l->color) * l->intensity);
        // The range is kept above zero because the shader divides by it. The spot angle is the
        // full cone: 90 degrees gives the cosine of 45, about 0.707.
        m_lit.Set(("uLightCone[" + i + "]").c_str(),
                  Vec2(std::max(l->range, 1e-3f), std::cos(glm::radians(l->spotAngle * 0.5f))));
        ++count;
    }
    m_lit.Set("uLightCount", count);

    // Opaque first; see-through ones after, far to near, blended.
    std::vector<MeshRenderer*> opaque, blended;
    // The mask has one bit per layer, so layer 3 tests bit value 8; the & 31 keeps the shift
    // within 32 bits. Only the renderer's own alpha picks the list, so a texture with clear texels
    // under a full-alpha colour is drawn without blending.
    for (MeshRenderer* r : scene.FindAll<MeshRenderer>()) {
        if (!r->isActiveAndEnabled()) continue;
        if (!(camera.cullingMask & (1u << (r->gameObject().layer() & 31)))) continue;
        (r->color.a < 0.999f ? blended : opaque).push_back(r);
    }
    // Compares the distances of the objects' origins from the camera, not of their surfaces.
    std::sort(blended.begin(), blended.end(), [&](MeshRenderer* a, MeshRenderer* b) {
        return glm::length(a->transform().position() - camera.position) >
               glm::length(b->transform().position() - camera.position);
    });

    auto draw = [&](MeshRenderer* r) {
        const Mat4 model = r->transform().localToWorldMatrix();
        m_lit.Set("uModel", model);
        // The inverse transpose keeps normals at right angles to the surface under uneven scale:
        // stretching x by 2 halves the normal's x part.
        m_lit.Set("uNormalMatrix", glm::transpose(glm::inverse(model)));
        m_lit.Set("uColor", Vec4(r->color.r, r->color.g, r->color.b, r->color.a));
        m_lit.Set("uEmissive", Rgb(r->emissive) * r->emissiveIntensity);
        m_lit.Set("uUnlit", r->unlit ? 1 : 0);
        m_lit.Set("uUvScale", r->textureScale);
        glActiveTexture(GL_TEXTURE0);
        const unsigned tex = r->texture ? m_textures->Get(r->texture) : 0;
        // White leaves uColor unchanged in the shader's product, so meshes without a usable
        // texture need no second shader.
        glBindTexture(GL_TEXTURE_2D, tex ? tex : m_textures->White());
        // The Model shape is drawn as a box.
        MeshFor(static_cast<int>(r->mesh == MeshShape::Model ? MeshShape::Box : r->mesh)).Draw();
    };
    glDisable(GL_BLEND);
    for (MeshRenderer* r : opaque) draw(r);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Blended surfaces still test against the opaque depth but write none, so one pane does not
    // hide another drawn after it.
    glDepthMask(GL_FALSE);
    for (MeshRenderer* r : blended) draw(r);
    // glClear obeys the depth mask, so leaving it off would stop the next depth clear from
    // working.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

// Needs the GL context that made the textures to be current.
TextureCache::~TextureCache() {
    for (auto& [sprite, tex] : m_textures) glDeleteTextures(1, &tex);
    if (m_white) glDeleteTextures(1, &m_white);
}

unsigned TextureCache::White() {
    if (!m_white) {
        const uint8_t white[4] = {255, 255, 255, 255};
        glGenTextures(1, &m_white);
        glBindTexture(GL_TEXTURE_2D, m_white);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
        // The default minifying filter expects mipmaps, and without them the texture would be
        // incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    return m_white;
}

// Returns 0 for a null sprite or one whose pixels are not exactly four bytes each: 2 by 2 needs 16
// bytes. The key is the sprite's address, so pixels changed after the first upload are not picked
// up.
unsigned TextureCache::Get(const Sprite* sprite) {
    if (!sprite || sprite->width <= 0 || sprite->height <= 0 ||
        sprite->pixels.size() != size_t(sprite->width) * size_t(sprite->height) * 4)
        return 0;
    auto it = m_textures.find(sprite);
    if (it != m_textures.end()) return it->second;
    unsigned tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, sprite->width, sprite->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 sprite->pixels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Repeating lets a mesh's textureScale tile the image: a scale of 3 shows it three times.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    m_textures.emplace(sprite, tex);
    return tex;
}

}  // namespace lb::render
