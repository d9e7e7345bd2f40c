/*
 * Advances voices by game time before collecting, so endings register immediately.
 */
#include "platform/audio/NullAudioBackend.h"

namespace gh {

void NullAudioBackend::Advance(double seconds) {
  voices_.Skip(seconds);
  voices_.Collect();
}

}  // namespace gh
