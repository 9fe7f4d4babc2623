#pragma once
#include "engine/graphics/ImageEffect.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/ShaderProgram.h"

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace lb::render {

/// Image effects on the GPU. A shader asset NAME draws pass P with the
/// fragment program content/shaders/NAME.frag (pass 0) or NAME.passP.frag,
/// which samples `_MainTex` at `vUv` and reads the material's floats as
/// uniforms of the same names, plus `_Time` (seconds) and `_ScreenSize`.
class GpuGraphicsDevice : public GraphicsDevice {
public:
    explicit GpuGraphicsDevice(std::filesystem::path shaderDir);
    ~GpuGraphicsDevice() override;

    /// An image for `target`; id 0 is the window itself.
    RenderImage Register(RenderTarget& target);
    RenderImage Screen(int width, int height) const { return {width, height, 0}; }
    /// Forgets every registered image (targets made for one frame).
    void ForgetImages();
    void SetTime(float seconds) { m_time = seconds; }

    void Blit(const RenderImage& source, const RenderImage& destination, const Material* material,
              int pass) override;
    bool Supports(const Shader& shader) const override;

private:
    ShaderProgram* ProgramFor(const std::string& shader, int pass);
    std::filesystem::path FragmentPath(const std::string& shader, int pass) const;

    std::filesystem::path m_dir;
    std::map<uint32_t, RenderTarget*> m_images;
    uint32_t m_nextId = 1;
    std::map<std::string, std::unique_ptr<ShaderProgram>> m_programs;
    std::set<std::string> m_failed;  // logged once each
    ShaderProgram m_copy;
    unsigned m_vao = 0;
    float m_time = 0;
};

}  // namespace lb::render
