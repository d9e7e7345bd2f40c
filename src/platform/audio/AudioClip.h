// A sound as float PCM samples (mono or interleaved stereo, normally at 44100 Hz), shared
// by every source and voice that plays it. Loaded by path like any other asset.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "platform/core/Resources.h"

namespace gh {

class AudioClip : public Asset {
 public:
  static constexpr int kSampleRate = 44100;

  // `samples` holds frames of `channels` values each (1 or 2). Bad shapes give an empty clip
  // with a log line, never a crash.
  AudioClip(std::string name, int channels, std::vector<float> samples,
            int sampleRate = kSampleRate);

  const std::string& Name() const { return name_; }
  int Channels() const { return channels_; }
  int SampleRate() const { return sampleRate_; }
  std::size_t Frames() const { return channels_ > 0 ? samples_.size() / channels_ : 0; }
  double Length() const { return static_cast<double>(Frames()) / sampleRate_; }  // seconds
  bool Empty() const { return Frames() == 0; }
  std::span<const float> Samples() const { return samples_; }
  // The value of one channel at a frame; a mono clip answers the same for both channels.
  float Sample(std::size_t frame, int channel) const {
    return samples_[frame * channels_ + (channels_ == 2 ? channel : 0)];
  }

 private:
  std::string name_;
  int channels_ = 1;
  int sampleRate_ = kSampleRate;
  std::vector<float> samples_;
};

}  // namespace gh
