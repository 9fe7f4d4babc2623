/*
 * Makes the two animation components and their two JSON asset kinds known to the engine. The clip
 * loader stands alone, while the animator loader gets its clips through the same library.
 */
#include "engine/anim/AnimComponents.h"

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/scene/AssetLibrary.h"

namespace lb {

void RegisterAnimComponents() {
    Registry::Get().Register<Animation>("Animation");
    Registry::Get().Register<Animator>("Animator");
}

void RegisterAnimAssets(AssetLibrary& assets) {
    assets.RegisterKind("clip", "clips", {".json"}, LoadClipFile);
    // The library owns this loader, so the reference lives as long as it is called.
    AssetLibrary* lib = &assets;
    assets.RegisterKind(
        "animator", "animators", {".json"},
        [lib](const std::filesystem::path& path, const std::string& name, std::string& error) {
            // "clip" must stay the kind name registered above, or the clips a controller asks for
            // are not found.
            ClipLookup clips = [lib](const std::string& clip, std::string& err) {
                return lib->Get<AnimationClip>("clip", clip, err);
            };
            return LoadAnimatorControllerFile(path, name, clips, error);
        });
}

}  // namespace lb
