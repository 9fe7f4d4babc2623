/*
 * Registers the "shader" asset kind with a loader that turns a JSON file into a Shader. On bad
 * input the loader fills in error and returns null.
 */
#include "engine/graphics/Shader.h"

#include "engine/scene/AssetLibrary.h"

#include <fstream>
#include <sstream>

namespace lb {

void RegisterShaderAssets(AssetLibrary& assets) {
    assets.RegisterKind(
        "shader", "shaders", {".json"},
        [](const std::filesystem::path& path, const std::string& name,
           std::string& error) -> std::shared_ptr<const void> {
            std::ifstream in(path, std::ios::binary);
            std::stringstream ss;
            ss << in.rdbuf();
            // The false turns parse exceptions off, so bad text comes back as a discarded value. A
            // file that can't be opened reads as empty text and fails the same way.
            Json j = Json::parse(ss.str(), nullptr, false);
            if (j.is_discarded() || !j.is_object()) {
                error = path.string() + ": a shader file holds one JSON object";
                return nullptr;
            }
            auto s = std::make_shared<Shader>();
            s->name = name;
            // Without "passes" the Shader's own default count stands.
            if (auto p = j.find("passes"); p != j.end()) {
                if (!p->is_number_integer() || p->get<int>() < 1 || p->get<int>() > 16) {
                    error = path.string() + ": \"passes\" must be a number from 1 to 16";
                    return nullptr;
                }
                s->passCount = p->get<int>();
            }
            return s;
        });
}

}  // namespace lb
