#include "engine/audio/AudioComponents.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"

namespace lb {

void RegisterAudioComponents() {
    // The registry keeps the first registration of a name, so a second call is harmless.
    Registry::Get().Register<AudioSource>("AudioSource");
    Registry::Get().Register<AudioListener>("AudioListener");
}

}  // namespace lb
