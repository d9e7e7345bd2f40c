/*
 * Checks the shape of sample data before a clip takes it over. Each failed check logs and returns
 * before the samples are stored, which leaves the clip empty but with a valid channel count and
 * rate.
 */
#include "platform/audio/AudioClip.h"

#include <cmath>

#include "platform/core/Log.h"

namespace gh {

AudioClip::AudioClip(std::string name, int channels, std::vector<float> samples, int sampleRate)
    : name_(std::move(name)), channels_(channels), sampleRate_(sampleRate) {
  if (channels != 1 && channels != 2) {
    Log::Error("audio clip '", name_, "' has ", channels, " channels; only 1 or 2 are played");
    channels_ = 1;
    return;
  }
  if (sampleRate < 8000 || sampleRate > 192000) {
    Log::Error("audio clip '", name_, "' has an unusable sample rate ", sampleRate);
    sampleRate_ = kSampleRate;
    return;
  }
  // Five stereo values would be two and a half frames, so they are refused.
  if (samples.size() % static_cast<std::size_t>(channels) != 0) {
    Log::Error("audio clip '", name_, "' ends in a partial frame");
    return;
  }
  for (float& s : samples)
    if (!std::isfinite(s)) s = 0.f;  // one bad value must not poison the mix
  samples_ = std::move(samples);
}

}  // namespace gh
