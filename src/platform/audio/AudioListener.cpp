/*
 * Enabling registers the listener through Require; disabling goes through Find, so with no audio
 * system running it does nothing.
 */
#include "platform/audio/AudioListener.h"

#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"

namespace gh {

void AudioListener::OnEnable() {
  GetEngine().Require<AudioSystem>().AddListener(*this);
}

void AudioListener::OnDisable() {
  if (auto* system = GetEngine().Find<AudioSystem>()) system->RemoveListener(*this);
}

}  // namespace gh
