#include "game/controls/OnScreenSize.h"

#include "engine/ui/RectTransform.h"

#include <cmath>

namespace lb::game {

void OnScreenSize::Apply(RectTransform& rect, float scale) {
    if (!m_known) {
        m_sizeDelta = rect.sizeDelta;
        m_known = true;
    }
    if (!std::isfinite(scale) || !(scale > 0)) scale = 1;
    // Size = anchor span + sizeDelta; a stretched control keeps its span, so
    // only the part that makes its size is scaled (the whole of it for
    // anchors that meet in a point).
    rect.sizeDelta = m_sizeDelta;
    const Vec2 span = rect.rect().size() - m_sizeDelta;
    rect.sizeDelta = m_sizeDelta + (scale - 1) * (span + m_sizeDelta);
}

}  // namespace lb::game
