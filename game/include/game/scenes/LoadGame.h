#pragma once
// A control that goes back to the last saved scene, or to `sceneNew` when
// nothing was saved yet.

#include "engine/scene/Component.h"

#include <string>

namespace lb {
template <class T>
class Schema;
}

namespace lb::game {

class LoadGame : public Component {
public:
    static void Reflect(Schema<LoadGame>& s);

    std::string sceneNew = "Event";

    void Load();
};

}  // namespace lb::game
