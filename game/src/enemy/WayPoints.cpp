/*
 * Exposes a route's draw radius and colour; Enemy takes the child transforms as waypoints.
 */
#include "game/enemy/WayPoints.h"

#include "engine/scene/Registry.h"

namespace lb::game {

void WayPoints::Reflect(Schema<WayPoints>& s) {
    s.Field("m_sphereDrawRadius", &WayPoints::m_sphereDrawRadius);
    s.Field("m_color", &WayPoints::m_color);
}

}  // namespace lb::game
