#pragma once
// A trigger volume that sets props reacting (animation and sound) while an
// enemy is inside, and back to idle when it leaves.

#include "game/EngineTypes.h"

#include "engine/scene/Component.h"

#include <string>
#include <vector>

namespace lb {
template <class T>
class Schema;
}

namespace lb::game {

class EnemyReactionTrigger : public Component {
public:
    static void Reflect(Schema<EnemyReactionTrigger>& s);

    std::vector<Animation*> m_reactor;
    std::string m_idleAnimationName;
    std::string m_reactionAnimationName;
    const AudioClip* m_reactionSound = nullptr;
    AudioSource* m_AS = nullptr;
    float m_animationFade = 0;  // s

    void OnTriggerEnter(Collider& other) override;
    void OnTriggerStay(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

protected:
    void OnUpdate() override;

private:
    bool m_enemyHere = false;
    int state = 0;  // 0 idle, 1 reacting
};

}  // namespace lb::game
