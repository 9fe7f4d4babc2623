#pragma once
// A control that loads `teleportToMap` at once, replacing the scene.

#include "engine/scene/Component.h"

#include <string>

namespace lb {
template <class T>
class Schema;
}

namespace lb::game {

class ChangeScene : public Component {
public:
    static void Reflect(Schema<ChangeScene>& s);

    std::string teleportToMap = "School";
    std::string spawnPointName = "PlayerSpawnPointC";  // not read
    float delay = 10;                                  // not read

    void ChangeMap();
};

}  // namespace lb::game
