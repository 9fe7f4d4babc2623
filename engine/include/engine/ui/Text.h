#pragma once
#include "engine/ui/Graphic.h"

#include <string>

namespace lb {

enum class TextAlignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
LB_ENUM_NAMES(TextAlignment, {TextAlignment::UpperLeft, "UpperLeft"},
              {TextAlignment::UpperCenter, "UpperCenter"},
              {TextAlignment::UpperRight, "UpperRight"}, {TextAlignment::MiddleLeft, "MiddleLeft"},
              {TextAlignment::MiddleCenter, "MiddleCenter"},
              {TextAlignment::MiddleRight, "MiddleRight"}, {TextAlignment::LowerLeft, "LowerLeft"},
              {TextAlignment::LowerCenter, "LowerCenter"},
              {TextAlignment::LowerRight, "LowerRight"})

/// A line (or lines, split at '\n') of text in the element's rectangle,
/// `fontSize` canvas units high. Labels should not swallow touches meant for
/// what lies below (a count over an inventory icon), so text catches no
/// pointer unless the content turns raycastTarget on.
class Text : public Graphic {
public:
    std::string text;
    int fontSize = 14;
    TextAlignment alignment = TextAlignment::UpperLeft;

    Text() { raycastTarget = false; }
    static void Reflect(Schema<Text>& s);
    void SetText(const std::string& t) { text = t; }
};

}  // namespace lb
