#pragma once
// A save point: entering its scene stores the scene's name under "sceneName"
// and writes the store to disk; a bound Save does it again.

#include "engine/scene/Component.h"

namespace lb {
template <class T>
class Schema;
}

namespace lb::game {

class SaveGame : public Component {
public:
    static void Reflect(Schema<SaveGame>& s);

    /// Saves the scene name, with an interstitial after the store is written.
    void Save();

protected:
    void OnFirstFrame() override;

private:
    void StoreSceneName();
};

}  // namespace lb::game
