// One bus of an audio mixer ("Master", "SFX", "Engine"...): a volume in decibels that
// multiplies with its parent's. Sources route their output to a group.
#pragma once

#include <string>

namespace gh {

class AudioMixer;

class AudioMixerGroup {
 public:
  AudioMixerGroup(AudioMixer& mixer, std::string name, AudioMixerGroup* parent)
      : mixer_(&mixer), name_(std::move(name)), parent_(parent) {}
  AudioMixerGroup(const AudioMixerGroup&) = delete;
  AudioMixerGroup& operator=(const AudioMixerGroup&) = delete;

  const std::string& Name() const { return name_; }
  AudioMixer& Mixer() const { return *mixer_; }
  AudioMixerGroup* Parent() const { return parent_; }

  float VolumeDb() const { return volumeDb_; }
  void SetVolumeDb(float db);
  // This group's linear gain times that of every group above it.
  float Gain() const;

 private:
  AudioMixer* mixer_;
  std::string name_;
  AudioMixerGroup* parent_;
  float volumeDb_ = 0.f;
};

}  // namespace gh
