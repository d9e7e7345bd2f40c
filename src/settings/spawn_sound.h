// A user-interface sound cue for an element that appears: two sounds, each played on its
// own schedule of successive waits, started when the element starts (and on demand).
#pragma once

#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"

namespace gh {

class spawn_sound : public Component {
  GH_COMPONENT(spawn_sound)

 public:
  std::vector<Ref<AudioSource>> Sounds;  // entry 0 follows Times, entry 1 follows Times2
  std::vector<float> Times;              // seconds, each wait measured from the previous play
  std::vector<float> Times2;

  // Starts both schedules, beside any still running.
  void PlaySound();

  void Start() override { PlaySound(); }

  static void Reflect(TypeBuilder<spawn_sound>& t) {
    t.Method("PlaySound", &spawn_sound::PlaySound)
        .Field("Sounds", &spawn_sound::Sounds)
        .Field("Times", &spawn_sound::Times)
        .Field("Times2", &spawn_sound::Times2);
  }

 private:
  Routine Schedule(std::vector<float> waits, std::size_t sound);
};

}  // namespace gh
