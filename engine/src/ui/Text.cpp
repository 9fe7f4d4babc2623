/*
 * Describes Text's own fields and SetText to the schema, after those inherited from Graphic.
 */
#include "engine/ui/Text.h"

namespace lb {

void Text::Reflect(Schema<Text>& s) {
    s.Inherit<Graphic>();
    s.Field("text", &Text::text);
    s.Field("fontSize", &Text::fontSize);
    s.Field("alignment", &Text::alignment);
    s.Operation("SetText", &Text::SetText);
}

}  // namespace lb
