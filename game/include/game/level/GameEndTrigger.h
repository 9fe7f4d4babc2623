#pragma once
// The exit volume of a level: the player leaves through it only with every
// picture held.

#include "engine/scene/Component.h"

namespace lb {
template <class T>
class Schema;
}

namespace lb::game {

class GameControll;

class GameEndTrigger : public Component {
public:
    static void Reflect(Schema<GameEndTrigger>& s);

    GameControll* m_gameControll = nullptr;  // private, found on creation

    void OnTriggerEnter(Collider& other) override;

protected:
    void OnCreate() override;
};

}  // namespace lb::game
