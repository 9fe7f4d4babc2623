#pragma once
// Calls every enemy to this object's position (a noise). Only the enemies
// active when it was created hear it.

#include "game/EngineTypes.h"

#include "engine/scene/Component.h"

#include <vector>

namespace lb {
template <class T>
class Schema;
}

namespace lb::game {

class EnemyCall : public Component {
public:
    static void Reflect(Schema<EnemyCall>& s);

    std::vector<GameObject*> enemy;  // filled on creation

    /// Sends each gathered enemy to search at this object's position.
    void CallEnemy();

protected:
    void OnCreate() override;
};

}  // namespace lb::game
