#pragma once

namespace lb::game {

/// Registers the comfort settings' components with the registry.
void RegisterSettingsComponents();

}  // namespace lb::game
