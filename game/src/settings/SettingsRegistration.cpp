/*
 * Registers the comfort settings window under its name, so the registry can find the type.
 */
#include "game/settings/SettingsRegistration.h"

#include "game/settings/ComfortSettingsWindow.h"

#include "engine/scene/Registry.h"

namespace lb::game {

void RegisterSettingsComponents() {
    Registry& r = Registry::Get();
    r.Register<ComfortSettingsWindow>("ComfortSettingsWindow");
}

}  // namespace lb::game
