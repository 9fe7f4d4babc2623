#pragma once
// Shows one of three variants of a scene part, chosen by a stored int
// (0, 1 or 2) read once before its first frame.

#include "game/EngineTypes.h"

#include "engine/scene/Component.h"

#include <string>

namespace lb {
template <class T>
class Schema;
}

namespace lb::game {

class SetLevel : public Component {
public:
    static void Reflect(Schema<SetLevel>& s);

    GameObject* level0 = nullptr;
    GameObject* level1 = nullptr;
    GameObject* level2 = nullptr;
    std::string prefs = "Level";

protected:
    void OnFirstFrame() override;
};

}  // namespace lb::game
