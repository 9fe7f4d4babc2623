#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Registry.h"

#include <string>

namespace lb {

class RectTransform;

/// Something the renderer draws in a RectTransform, in `color` times `tint`.
/// With `raycastTarget` it catches the pointer: the event system hits the
/// top-most active, enabled graphic under it.
class Graphic : public Component {
public:
    Color color{1, 1, 1, 1};
    bool raycastTarget = true;
    /// Multiplied into the colour when drawn; a Button writes its state tint
    /// here so that `color` stays the content's (and the animations').
    Color tint{1, 1, 1, 1};

    static void Reflect(Schema<Graphic>& s);

    /// The colour to draw with: color × tint, channel by channel.
    Color DrawColor() const;
    /// The RectTransform beside it, nullptr when the object has none.
    RectTransform* rectTransform() const;
    /// "color": 4 floats (3 keep the alpha); "alpha": 1 float. Values that
    /// are not finite are ignored.
    bool SetAnimatedValue(const std::string& property, const float* values, int count) override;
};

}  // namespace lb

// Code that reaches the UI through Graphic.h finds its graphics here too.
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
