/*
 * Enters the seven UI component classes in the shared Registry, each under its string name; a UI
 * class added later needs its own line here to be registered with them.
 */
#include "engine/ui/UiComponents.h"

#include "engine/scene/Registry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace lb {

void RegisterUiComponents() {
    Registry& r = Registry::Get();
    r.Register<Canvas>("Canvas");
    r.Register<RectTransform>("RectTransform");
    r.Register<Image>("Image");
    r.Register<Text>("Text");
    r.Register<Button>("Button");
    r.Register<Slider>("Slider");
    r.Register<PointerEvents>("PointerEvents");
}

}  // namespace lb
