#pragma once
// Adds one to the separate experience counter ("EXP") the first time its
// object is shown, and once more on every bound AddExp.

#include "engine/scene/Component.h"

#include <cstdint>

namespace lb {
template <class T>
class Schema;
}

namespace lb::game {

class AddExperience : public Component {
public:
    static void Reflect(Schema<AddExperience>& s);

    int32_t exp = 0;  // run-time: AddExp calls on this instance

    void AddExp();

protected:
    void OnFirstFrame() override;
};

}  // namespace lb::game
