#pragma once
// Asks for an interstitial each time its scene loads.

#include "engine/scene/Component.h"

namespace lb {
template <class T>
class Schema;
}

namespace lb::game {

class Intersitial : public Component {
public:
    static void Reflect(Schema<Intersitial>&) {}

protected:
    void OnFirstFrame() override;
};

}  // namespace lb::game
