#pragma once
// An on-screen button that presses and releases a named virtual button.

#include "engine/scene/Component.h"

#include <string>

namespace lb {
template <class T>
class Schema;
}

namespace lb::game {

class ButtonControll : public Component {
public:
    static void Reflect(Schema<ButtonControll>& s);

    std::string Name;

    /// Presses the virtual button `Name` (bound to the pointer-down event).
    void SetDownState();
    /// Releases it (bound to the pointer-up event).
    void SetUpState();
};

}  // namespace lb::game
