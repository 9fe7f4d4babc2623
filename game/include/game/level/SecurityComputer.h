#pragma once
// Marks a terminal: using it opens the security-camera view.

#include "engine/scene/Component.h"

namespace lb {
template <class T>
class Schema;
}

namespace lb::game {

class SecurityComputer : public Component {
public:
    static void Reflect(Schema<SecurityComputer>&) {}
};

}  // namespace lb::game
