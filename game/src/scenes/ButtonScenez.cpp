/*
 * Offers one operation that shows an interstitial ad and then loads the named scene.
 */
#include "game/scenes/ButtonScenez.h"

#include "engine/ads/AdService.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneManager.h"

namespace lb::game {

void ButtonScenez::Reflect(Schema<ButtonScenez>& s) {
    s.Operation("LoadScene", &ButtonScenez::LoadScene);
}

void ButtonScenez::LoadScene(const std::string& sceneName) {
    ads().ShowInterstitial();
    // An empty name still shows the ad but leaves the scene as it is.
    if (!sceneName.empty()) sceneManager().LoadScene(sceneName);
}

}  // namespace lb::game
