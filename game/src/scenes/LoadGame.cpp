#include "game/scenes/LoadGame.h"

#include "game/PrefKeys.h"

#include "engine/ads/AdService.h"
#include "engine/core/Log.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneManager.h"

namespace lb::game {

void LoadGame::Reflect(Schema<LoadGame>& s) {
    s.Field("sceneNew", &LoadGame::sceneNew);
    s.Operation("Load", &LoadGame::Load);
}

void LoadGame::Load() {
    const std::string saved = prefs().GetString(keys::SavedSceneName);
    ads().ShowInterstitial();
    Log::Write("Game loaded!");
    Log::Write("Game Loaded ");
    // The stored name goes through the scene catalogue: one that is not a
    // scene of the game is refused there with a log line, and the scene stays.
    sceneManager().LoadScene(saved.empty() ? sceneNew : saved);
}

}  // namespace lb::game
