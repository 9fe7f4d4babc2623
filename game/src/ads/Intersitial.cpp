#include "game/ads/Intersitial.h"

#include "engine/ads/AdService.h"

namespace lb::game {

// Fire and forget: the scene goes on whether or not an ad is shown.
void Intersitial::OnFirstFrame() {
    ads().ShowInterstitial();
}

}  // namespace lb::game
