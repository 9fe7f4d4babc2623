// Kept apart from the system: this is the only part that needs the physics
// module's collider walk.
#include "engine/core/Log.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/physics/NavGeometry.h"

namespace lb {

void SetupSceneNavigation(Scene& scene, const Json& settings) {
    const Json* navigation = nullptr;
    if (settings.is_object())
        if (auto it = settings.find("navigation"); it != settings.end()) navigation = &*it;
    // Menus and loading screens have nothing to walk: spare them the build.
    if (!navigation && scene.FindAll<NavMeshAgent>(true).empty()) return;

    const std::string where = "Scene '" + scene.name() + "': ";
    NavMeshSettings nav;
    if (navigation) {
        std::vector<std::string> errors;
        nav.Read(*navigation, errors);
        for (const std::string& e : errors) Log::Write(where + e);
    }
    std::string error;
    if (!NavMeshSystem::Of(scene)->Build(CollectNavGeometry(scene), nav, error))
        Log::Write(where + "no navigation mesh: " + error);
}

}  // namespace lb
