#pragma once
// An on-screen button that presses and releases a named virtual button. Its
// size follows the player's "ButtonSize" (read from the store whenever it is
// enabled), about its pivot.

#include "game/controls/OnScreenSize.h"
#include "game/settings/TouchControlSettings.h"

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

    /// Takes the player's touch settings now: only the size matters here.
    void ApplyTouchSettings(const TouchControlSettings& settings);

protected:
    void OnEnable() override;

private:
    OnScreenSize m_size;
};

}  // namespace lb::game
