#pragma once
// Starts the advertising service when its scene starts; consent is the
// service's own business.

#include "engine/scene/Component.h"

namespace lb {
template <class T>
class Schema;
}

namespace lb::game {

class GDPRS : public Component {
public:
    static void Reflect(Schema<GDPRS>&) {}

protected:
    void OnFirstFrame() override;
};

}  // namespace lb::game
