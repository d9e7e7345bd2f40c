/*
 * Stores a group's volume within the mixer's decibel limits and computes its effective gain from
 * the chain of parents.
 */
#include "platform/audio/AudioMixerGroup.h"

#include "platform/audio/AudioMixer.h"

namespace gh {

void AudioMixerGroup::SetVolumeDb(float db) {
  volumeDb_ = AudioMixer::ClampDecibels(db);
}

// A group at -20 dB under a parent at -20 dB gives 0.1 * 0.1 = 0.01; the walk stops once the gain
// is zero.
float AudioMixerGroup::Gain() const {
  float gain = AudioMixer::DecibelsToGain(volumeDb_);
  for (const AudioMixerGroup* g = parent_; g && gain > 0.f; g = g->parent_)
    gain *= AudioMixer::DecibelsToGain(g->volumeDb_);
  return gain;
}

}  // namespace gh
