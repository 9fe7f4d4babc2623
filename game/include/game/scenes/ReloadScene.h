#pragma once
// A control that goes back to a fixed scene (the menu by default) at once.

#include "engine/scene/Component.h"

#include <string>

namespace lb {
template <class T>
class Schema;
}

namespace lb::game {

class ReloadScene : public Component {
public:
    static void Reflect(Schema<ReloadScene>& s);

    std::string teleportToMap = "Menu";
    std::string spawnPointName = "PlayerSpawnPointC";  // not read
    float delay = 10;                                  // not read

    void ChangeMap();
};

}  // namespace lb::game
