// The voice table both backends share: positions, looping, ending, and the mixing of every
// voice into an interleaved stereo float buffer with pitch resampling, gain and pan.
// Not thread-safe: the SDL backend guards it with its own lock.
#pragma once

#include <memory>
#include <span>
#include <vector>

#include "platform/audio/AudioBackend.h"

namespace gh {

class SoftwareMixer {
 public:
  static constexpr std::size_t kMaxVoices = 128;

  // --- voices (game thread)
  VoiceId Start(std::shared_ptr<const AudioClip> clip, double startSeconds,
                const VoiceParams& params);
  void SetParams(VoiceId id, const VoiceParams& params);
  void Stop(VoiceId id);
  bool IsPlaying(VoiceId id) const;
  double Position(VoiceId id) const;
  void Seek(VoiceId id, double seconds);
  const VoiceParams* Params(VoiceId id) const;  // null for unknown or ended voices
  // Drops ended voices (and their share of the clip) so clips are freed off the audio thread.
  void Collect();
  std::size_t VoiceCount() const { return voices_.size(); }

  // --- time
  // Moves every running voice on by `seconds` of real time without producing sound.
  void Skip(double seconds);
  // Overwrites `stereo` (left, right, left, ...) with the mix of every running voice at
  // `outputRate` frames per second, and moves the voices on by what was rendered.
  void Mix(std::span<float> stereo, int outputRate);

 private:
  struct Voice {
    VoiceId id = 0;
    std::shared_ptr<const AudioClip> clip;
    double position = 0.0;  // in clip frames
    VoiceParams params;
    float appliedLeft = 0.f;  // gains reached at the end of the last mixed block
    float appliedRight = 0.f;
    bool mixedOnce = false;  // false until the first block: no ramp in from silence
    bool ended = false;
  };
  Voice* Find(VoiceId id);
  const Voice* Find(VoiceId id) const;
  static void Move(Voice& voice, double frames);
  static void MixVoice(Voice& voice, std::span<float> stereo, int outputRate);

  std::vector<Voice> voices_;  // ordered by id
  VoiceId nextId_ = 1;
  bool warnedFull_ = false;
};

}  // namespace gh
