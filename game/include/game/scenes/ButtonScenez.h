#pragma once
// A control's way to another scene: an interstitial, then the named scene.

#include "engine/scene/Component.h"

#include <string>

namespace lb {
template <class T>
class Schema;
}

namespace lb::game {

class ButtonScenez : public Component {
public:
    static void Reflect(Schema<ButtonScenez>& s);

    /// Requests an interstitial, then loads `sceneName`; an empty name stays.
    void LoadScene(const std::string& sceneName);
};

}  // namespace lb::game
