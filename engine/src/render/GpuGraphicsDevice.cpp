/*
 * Draws full-screen image passes with OpenGL: a registered image is sampled through a fragment
 * shader onto another image or the screen. Register hands out numbered handles, and Blit resolves
 * them, picks a program and draws one triangle. Programs are loaded from the shader folder on
 * first use and kept; a built-in copy program steps in when an effect can't be built. A GL context
 * must be current from construction to destruction.
 */
#include "engine/render/GpuGraphicsDevice.h"

#include "engine/core/Log.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Shader.h"
#include "engine/render/Gl.h"

#include <fstream>
#include <sstream>

namespace lb::render {

namespace {

// One triangle that covers the screen, made from the vertex index alone.
const char* kFullscreenVertex = R"(
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kCopyFragment = R"(
in vec2 vUv;
uniform sampler2D _MainTex;
out vec4 fragColor;
void main() { fragColor = texture(_MainTex, vUv); }
)";

}  // namespace

GpuGraphicsDevice::GpuGraphicsDevice(std::filesystem::path shaderDir) : m_dir(std::move(shaderDir)) {
    std::string error;
    if (!m_copy.Build("copy", kFullscreenVertex, kCopyFragment, error)) Log::Write("render: " + error);
    // The triangle needs no vertex data, but a core profile won't draw without a bound vertex
    // array, so an empty one is kept.
    glGenVertexArrays(1, &m_vao);
}

GpuGraphicsDevice::~GpuGraphicsDevice() {
    if (m_vao) glDeleteVertexArrays(1, &m_vao);
}

// Keeps a bare pointer: the target must stay alive and in place until ForgetImages. Registering it
// twice yields two ids.
RenderImage GpuGraphicsDevice::Register(RenderTarget& target) {
    const uint32_t id = m_nextId++;
    m_images[id] = &target;
    return {target.width(), target.height(), id};
}

// The id counter keeps running, so an old handle finds nothing in Blit instead of reaching a newer
// image.
void GpuGraphicsDevice::ForgetImages() { m_images.clear(); }

// For a shader named "blur", pass 0 gives blur.frag and pass 2 gives blur.pass2.frag.
std::filesystem::path GpuGraphicsDevice::FragmentPath(const std::string& shader, int pass) const {
    return m_dir / (pass == 0 ? shader + ".frag" : shader + ".pass" + std::to_string(pass) + ".frag");
}

// Looks at pass 0 only. The error_code overload turns a filesystem error into false instead of an
// exception.
bool GpuGraphicsDevice::Supports(const Shader& shader) const {
    std::error_code ec;
    return std::filesystem::is_regular_file(FragmentPath(shader.name, 0), ec);
}

ShaderProgram* GpuGraphicsDevice::ProgramFor(const std::string& shader, int pass) {
    const std::string key = shader + "#" + std::to_string(pass);
    if (auto it = m_programs.find(key); it != m_programs.end()) return it->second.get();
    // Failures are remembered per shader and pass, so a broken effect is neither reloaded nor
    // logged on each Blit.
    if (m_failed.count(key)) return nullptr;
    const auto path = FragmentPath(shader, pass);
    std::ifstream in(path, std::ios::binary);
    std::string error;
    auto program = std::make_unique<ShaderProgram>();
    if (!in) {
        error = "no fragment program " + path.string();
    } else {
        std::stringstream ss;
        ss << in.rdbuf();
        program->Build(path.filename().string(), kFullscreenVertex, ss.str(), error);
    }
    if (!program->valid()) {
        // The image still reaches the screen, unprocessed.
        Log::Write("render: shader '" + shader + "' pass " + std::to_string(pass) + " drawn as a copy: " + error);
        m_failed.insert(key);
        return nullptr;
    }
    return m_programs.emplace(key, std::move(program)).first->second.get();
}

void GpuGraphicsDevice::Blit(const RenderImage& source, const RenderImage& destination,
                             const Material* material, int pass) {
    // Both handles are resolved before anything is drawn; an unknown one makes the call do
    // nothing. Destination id 0 means the screen.
    auto src = m_images.find(source.id);
    if (src == m_images.end()) return;
    if (destination.id == 0) {
        RenderTarget::BindScreen(destination.width, destination.height);
    } else if (auto dst = m_images.find(destination.id); dst != m_images.end()) {
        dst->second->Bind();
    } else {
        return;
    }
    ShaderProgram* program = nullptr;
    if (material && material->shader()) program = ProgramFor(material->shader()->name, pass);
    if (!program) program = &m_copy;
    program->Use();
    program->Set("_MainTex", 0);
    program->Set("_Time", m_time);
    program->Set("_ScreenSize", Vec2(float(destination.width), float(destination.height)));
    // Material values go in last, so one named like a uniform set above replaces it.
    if (program != &m_copy && material)
        for (const std::string& name : material->setOrder()) program->Set(name.c_str(), material->GetFloat(name));
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, src->second->colorTexture());
    glBindVertexArray(m_vao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
}

}  // namespace lb::render
