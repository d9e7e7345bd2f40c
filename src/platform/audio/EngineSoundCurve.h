// How an engine loop follows the engine: pitch from rpm (relative to the speed the loop
// was recorded at) and volume from rpm and throttle load. Used by the engine-sound component.
#pragma once

#include "platform/audio/AudioSynth.h"

namespace gh {

struct EngineSoundCurve {
  float idleRpm = 800.f;
  float maxRpm = 7000.f;
  float clipRpm = AudioSynth::kEngineLoopRpm;  // the rpm the loop plays at with pitch 1
  float minPitch = 0.25f;
  float maxPitch = 3.f;
  float idleVolume = 0.35f;  // at idle, off the throttle
  float loadShare = 0.6f;    // of the rest of the range: how much comes from load vs rpm

  float Pitch(float rpm) const;
  // `load` is the throttle (or engine load) in 0..1.
  float Volume(float rpm, float load) const;
};

}  // namespace gh
