#pragma once
// Components that write one integer preference: an unlock the first time an
// object is shown, or a chosen value when a control fires.

#include "engine/scene/Component.h"
#include "engine/scene/Registry.h"

#include <string>

namespace lb::game {

/// Stores 1 under `prefs` before its first frame, that is, the first time
/// its object is shown (a gacha result records its unlock this way).
class SetPref : public Component {
public:
    std::string prefs = "Costume1";
    /// Carried like the show/hide components' `cinta`; the stored value is
    /// always 1.
    int cinta = 1;
    static void Reflect(Schema<SetPref>& s);

protected:
    void OnFirstFrame() override;
};

/// Stores `setTo` under `prefs` when its control calls SetPref.
class SetPrefButton : public Component {
public:
    std::string prefs = "Outfit";
    int setTo = 1;
    void SetPref();
    static void Reflect(Schema<SetPrefButton>& s);
};

}  // namespace lb::game
