#pragma once
#include "engine/graphics/Material.h"
#include "engine/scene/Component.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace lb {

/// An image a camera rendered into, or an intermediate one of an effect
/// chain. The render layer owns the pixels; `id` is its handle.
struct RenderImage {
    int width = 0;
    int height = 0;
    uint32_t id = 0;
};

/// Where image effects draw: the render layer implements it on the GPU; the
/// headless one records every blit so tests can see the passes.
class GraphicsDevice {
public:
    virtual ~GraphicsDevice() = default;
    /// Draws `source` into `destination`, through `pass` of `material` (a plain copy when null).
    virtual void Blit(const RenderImage& source, const RenderImage& destination,
                      const Material* material, int pass) = 0;
    /// True when the render layer can draw with `shader`.
    virtual bool Supports(const Shader& shader) const = 0;
};

/// The device effects draw with; a recording headless device when none was set.
GraphicsDevice& CurrentGraphicsDevice();
/// Sets the device (the front-end sets its GPU one); nullptr restores the headless one.
void SetGraphicsDevice(GraphicsDevice* device);

/// What the headless device saw, newest last.
struct BlitRecord {
    uint32_t source;
    uint32_t destination;
    std::string shader;                              ///< "" for a plain copy
    int pass;
    std::vector<std::pair<std::string, float>> floats;  ///< in the order they were set
};
const std::vector<BlitRecord>& HeadlessBlits();
void ClearHeadlessBlits();

/// A post-process on a camera: after the camera rendered its image, every
/// enabled effect on the camera's object runs in component order, each
/// drawing its source into its destination.
class ImageEffect : public Component {
public:
    virtual void OnRenderImage(const RenderImage& source, const RenderImage& destination) = 0;
};

/// Runs the effects of `cameraObject` over `source` into `destination`,
/// with intermediate images from `makeImage` when there is more than one.
/// With no enabled effect, copies the image. The render layer calls it.
void RunImageEffects(GameObject& cameraObject, const RenderImage& source,
                     const RenderImage& destination,
                     const std::function<RenderImage(int w, int h)>& makeImage);

}  // namespace lb
