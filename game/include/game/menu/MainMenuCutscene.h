#pragma once
// The menu's background loop: each picture plays its fly clip in turn, with a
// rest of 1 to 5 whole seconds after every picture but the last.

#include "game/EngineTypes.h"

#include "engine/scene/Component.h"

#include <cstdint>
#include <string>
#include <vector>

namespace lb {
template <class T>
class Schema;
}

namespace lb::game {

class MainMenuCutscene : public Component {
public:
    static void Reflect(Schema<MainMenuCutscene>& s);

    std::vector<Animation*> m_pictures;
    std::string m_flyAnim;
    float m_flyTime = 0;  // seconds

    int32_t m_pictureID = 0;  // run-time
    bool m_playing = false;   // run-time: a fly or a rest is under way

protected:
    void OnUpdate() override;

private:
    Sequence WaitForPictureFly();
    Sequence WaitRandom(float time);
    bool m_warnedEmpty = false;
};

}  // namespace lb::game
