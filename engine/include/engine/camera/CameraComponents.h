#pragma once

namespace lb {

/// Registers Camera with every field. Safe to call twice.
void RegisterCameraComponents();

}  // namespace lb
