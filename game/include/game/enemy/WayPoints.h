#pragma once
// The patrol route: its children, in child order, are the waypoints every
// enemy snapshots on creation. The settings only draw the route in the editor.

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/FieldCodec.h"

namespace lb {
template <class T>
class Schema;
}

namespace lb::game {

class WayPoints : public Component {
public:
    static void Reflect(Schema<WayPoints>& s);

    float m_sphereDrawRadius = 0;
    Color m_color{1, 1, 1, 1};
};

}  // namespace lb::game
