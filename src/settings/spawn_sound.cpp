/*
 * Two independent routines walk their own lists of waits, so a long wait in one does not hold up
 * the other.
 */
#include "settings/spawn_sound.h"

namespace gh {

void spawn_sound::PlaySound() {
  StartRoutine(Schedule(Times, 0));
  StartRoutine(Schedule(Times2, 1));
}

Routine spawn_sound::Schedule(std::vector<float> waits, std::size_t sound) {
  for (const float wait : waits) {
    co_await WaitSeconds{wait};
    if (sound < Sounds.size()) {
      if (AudioSource* source = Sounds[sound].Get()) source->Play();
    }
  }
}

}  // namespace gh
