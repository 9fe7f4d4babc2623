#include "engine/graphics/ImageEffect.h"

#include "engine/scene/GameObject.h"

namespace lb {
namespace {

class HeadlessGraphicsDevice : public GraphicsDevice {
public:
    void Blit(const RenderImage& source, const RenderImage& destination, const Material* material,
              int pass) override {
        BlitRecord r{source.id, destination.id, "", pass, {}};
        if (material) {
            r.shader = material->shader() ? material->shader()->name : "";
            // Floats are recorded in the order they were first set on the material.
            for (const std::string& n : material->setOrder())
                r.floats.emplace_back(n, material->GetFloat(n));
        }
        records.push_back(std::move(r));
    }
    bool Supports(const Shader&) const override { return true; }
    std::vector<BlitRecord> records;
};

HeadlessGraphicsDevice& Headless() {
    static HeadlessGraphicsDevice d;
    return d;
}
GraphicsDevice* g_device = nullptr;

}  // namespace

GraphicsDevice& CurrentGraphicsDevice() { return g_device ? *g_device : Headless(); }
// Only the pointer is kept, so the device must outlive its use here; null brings back the headless
// one.
void SetGraphicsDevice(GraphicsDevice* device) { g_device = device; }
const std::vector<BlitRecord>& HeadlessBlits() { return Headless().records; }
void ClearHeadlessBlits() { Headless().records.clear(); }

void RunImageEffects(GameObject& cameraObject, const RenderImage& source,
                     const RenderImage& destination,
                     const std::function<RenderImage(int w, int h)>& makeImage) {
    std::vector<ImageEffect*> effects;
    for (ImageEffect* e : cameraObject.GetComponents<ImageEffect>())
        if (e->isActiveAndEnabled()) effects.push_back(e);
    if (effects.empty()) {
        CurrentGraphicsDevice().Blit(source, destination, nullptr, 0);
        return;
    }
    RenderImage from = source;
    for (size_t i = 0; i < effects.size(); ++i) {
        const bool last = i + 1 == effects.size();
        // Three effects need two images from makeImage: source to first, first to second, second
        // to destination. A single effect needs none.
        RenderImage to = last ? destination : makeImage(source.width, source.height);
        effects[i]->OnRenderImage(from, to);
        from = to;
    }
}

}  // namespace lb
