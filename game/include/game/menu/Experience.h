#pragma once
// Shows the separate experience counter ("EXP") every frame; a bound AddExp
// adds one to it.

#include "game/EngineTypes.h"

#include "engine/scene/Component.h"

#include <cstdint>

namespace lb {
template <class T>
class Schema;
}

namespace lb::game {

class Experience : public Component {
public:
    static void Reflect(Schema<Experience>& s);

    int32_t exp = 0;  // run-time: AddExp calls on this instance
    Text* exps = nullptr;

    void AddExp();

protected:
    void OnFirstFrame() override;
    void OnUpdate() override;

private:
    void ShowExp();
};

}  // namespace lb::game
