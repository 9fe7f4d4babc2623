#pragma once
#include "engine/scene/FieldCodec.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"

#include <string>
#include <vector>

namespace lb {

class AssetLibrary;

/// One fault found while reading a scene or template: where, and what.
struct BuildError {
    std::string file;
    std::string object;  ///< object path inside the file, may be empty
    std::string field;   ///< "Class.field" or a transform key, may be empty
    std::string message;
    /// "FILE: object 'PATH': field 'FIELD': MESSAGE" (missing parts left out).
    std::string ToString() const;
};

/// Turns scene and template descriptions into objects. Every fault is
/// collected; when there is any, whatever was built is taken out again, so a
/// faulty file leaves nothing behind.
class SceneBuilder {
public:
    SceneBuilder(Scene& scene, AssetLibrary* assets) : m_scene(scene), m_assets(assets) {}

    /// Builds the "objects" of a scene document as roots of the scene and runs
    /// no lifecycle step (the caller awakens the scene). False on any fault.
    bool BuildScene(const Json& doc, const std::string& file, std::vector<BuildError>& errors);

    /// Copies a template under `parent` and awakens it. nullptr on any fault.
    GameObject* BuildTemplate(const Template& t, Transform* parent, std::vector<BuildError>& errors,
                              const Vec3* position = nullptr, const Quat* rotation = nullptr);

    /// Reads the keys a scene document may have besides "objects" (for the checker).
    static bool IsSceneKey(const std::string& key);

private:
    struct Scope;
    GameObject* BuildObject(const Json& desc, Transform* parent, Scope& scope,
                            const std::string& pathPrefix, std::vector<std::string>& templateStack);
    GameObject* BuildObjectFromTemplate(const Template& t, Transform* parent, Scope& outer,
                                        const std::string& where,
                                        std::vector<std::string>& templateStack);
    void ApplyObjectKeys(GameObject& o, const Json& desc, Scope& scope, const std::string& path,
                         bool isInstance);
    void ApplyComponent(GameObject& o, const Json& desc, Scope& scope, const std::string& path,
                        Component* existing);
    void ApplyOverrides(GameObject& root, const Json& list, Scope& scope, const std::string& path);
    void Error(Scope& scope, std::string object, std::string field, std::string message);

    Scene& m_scene;
    AssetLibrary* m_assets;
    std::vector<BuildError>* m_errors = nullptr;
};

}  // namespace lb
