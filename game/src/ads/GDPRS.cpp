/*
 * Initializes the ad service on the component's first frame.
 */
#include "game/ads/GDPRS.h"

#include "engine/ads/AdService.h"

namespace lb::game {

void GDPRS::OnFirstFrame() {
    ads().Initialize();
}

}  // namespace lb::game
