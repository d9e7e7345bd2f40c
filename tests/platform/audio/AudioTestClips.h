// Small clips and spectrum helpers shared by the audio tests.
#pragma once

#include <cmath>
#include <memory>
#include <numbers>
#include <span>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace gh::test {

// `seconds` of a constant level (easy to see in a mix).
inline std::shared_ptr<AudioClip> ConstantClip(double seconds, float level = 0.5f) {
  const auto frames = static_cast<std::size_t>(seconds * AudioClip::kSampleRate);
  return std::make_shared<AudioClip>("constant", 1, std::vector<float>(frames, level));
}

// Sample i = i * step: shows where the mixer read from.
inline std::shared_ptr<AudioClip> RampClip(std::size_t frames, float step = 0.001f) {
  std::vector<float> samples(frames);
  for (std::size_t i = 0; i < frames; ++i) samples[i] = static_cast<float>(i) * step;
  return std::make_shared<AudioClip>("ramp", 1, std::move(samples));
}

// Magnitude of one frequency in a signal (Goertzel), normalised by its length.
inline float ToneLevel(std::span<const float> samples, float hz, float rate = 44100.f) {
  const double w = 2.0 * std::numbers::pi * hz / rate;
  const double coeff = 2.0 * std::cos(w);
  double s1 = 0, s2 = 0;
  for (float x : samples) {
    const double s0 = x + coeff * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  const double power = s1 * s1 + s2 * s2 - coeff * s1 * s2;
  return static_cast<float>(std::sqrt(std::max(power, 0.0)) / static_cast<double>(samples.size()));
}

}  // namespace gh::test
