#pragma once

namespace lb {

/// Registers AudioSource and AudioListener with the component registry
/// (harmless to call twice).
void RegisterAudioComponents();

}  // namespace lb
