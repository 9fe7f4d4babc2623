#pragma once
// A picture to collect. Reading it applies its effect until the next one is read.

#include "game/EngineTypes.h"
#include "game/items/PaperEffectType.h"

#include "engine/scene/Component.h"

#include <string>
#include <vector>

namespace lb {
template <class T>
class Schema;
}

namespace lb::game {

class PicturePaper : public Component {
public:
    using effectType = game::effectType;

    static void Reflect(Schema<PicturePaper>& s);

    effectType m_pictureEffectType = effectType::Null;
    Animation* m_paperAnimation = nullptr;  // private, its own animation
    int pictureLayer = 12;
    std::string m_showAnimationName;
    std::string m_readAnimationName;
    const AudioClip* m_pickupSound = nullptr;
    std::vector<const AudioClip*> m_readSound;
    const Sprite* m_pictureIconUI = nullptr;

    /// Picked up: its visual parts move to `pictureLayer` and the show clip plays.
    void ShowPaper();
    /// At the examine point: the read clip and one of the read sounds.
    void ReadPaper();

protected:
    void OnCreate() override;
};

}  // namespace lb::game
