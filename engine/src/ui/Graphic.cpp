/*
 * Holds the colour state of a drawn element. The draw colour is color times tint, so a button can
 * change tint without losing the color that scenes and animations set.
 */
#include "engine/ui/Graphic.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

#include <cmath>

namespace lb {

void Graphic::Reflect(Schema<Graphic>& s) {
    s.Field("color", &Graphic::color);
    s.Field("raycastTarget", &Graphic::raycastTarget);
    s.Private("tint", &Graphic::tint);
}

Color Graphic::DrawColor() const {
    return Color{color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a};
}

RectTransform* Graphic::rectTransform() const {
    return GetComponent<RectTransform>();
}

bool Graphic::SetAnimatedValue(const std::string& property, const float* values, int count) {
    if (!values) return false;
    auto finite = [&](int n) {
        for (int i = 0; i < n; ++i)
            if (!std::isfinite(values[i])) return false;
        return true;
    };
    // Three values leave alpha as it was; values past the fourth are ignored. A NaN or infinity
    // changes nothing yet returns true, since false means the property or its data was not
    // accepted.
    if (property == "color") {
        if (count < 3) return false;
        const int n = count >= 4 ? 4 : 3;
        if (!finite(n)) return true;
        color.r = values[0];
        color.g = values[1];
        color.b = values[2];
        if (n == 4) color.a = values[3];
        return true;
    }
    if (property == "alpha") {
        if (count < 1) return false;
        if (finite(1)) color.a = values[0];
        return true;
    }
    return false;
}

}  // namespace lb
