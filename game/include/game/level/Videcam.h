#pragma once
// One security camera of the level, shown through a security computer.

#include "game/EngineTypes.h"

#include "engine/scene/Component.h"

#include <string>

namespace lb {
template <class T>
class Schema;
}

namespace lb::game {

class Videcam : public Component {
public:
    static void Reflect(Schema<Videcam>& s);

    // Hidden except while this is the shown camera.
    GameObject* m_camera = nullptr;
    // Shown after "Camera ".
    std::string m_cameraRoonName;
};

}  // namespace lb::game
