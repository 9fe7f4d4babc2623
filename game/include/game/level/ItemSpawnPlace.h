#pragma once
// A spawn point for a picture or an eye pill; a spawned item takes its pose
// and becomes its child.

#include "engine/scene/Component.h"

namespace lb {
template <class T>
class Schema;
}

namespace lb::game {

class ItemSpawnPlace : public Component {
public:
    static void Reflect(Schema<ItemSpawnPlace>& s);

    bool m_paperSpawnPoint = false;
    // Only used when the point is not a picture point.
    bool m_eyePillsSpawnPoint = false;
};

}  // namespace lb::game
