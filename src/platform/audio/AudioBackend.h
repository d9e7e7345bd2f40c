// What plays the voices: the AudioSystem starts, steers and stops voices through this
// interface; the null backend only keeps time, the SDL backend mixes to a sound device.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

namespace gh {

class AudioClip;

// Identifies one playing copy of a clip. Ids are never reused; 0 means "no voice".
using VoiceId = std::uint64_t;

// Everything the backend needs to render a voice, recomputed by the AudioSystem each frame.
struct VoiceParams {
  float gain = 1.f;     // linear, already multiplied by volume, mixer, distance and mute
  float pitch = 1.f;    // playback speed (1 = as recorded)
  float pan = 0.f;      // -1 left .. 1 right
  bool loop = false;    // wraps at the end instead of ending
  bool paused = false;  // holds its position, silent
};

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;

  virtual std::string_view Name() const = 0;

  // Starts `clip` at `startSeconds`; the backend shares the clip until the voice is gone.
  // Returns 0 (and plays nothing) for an empty clip or when every voice slot is taken.
  virtual VoiceId Start(std::shared_ptr<const AudioClip> clip, double startSeconds,
                        const VoiceParams& params) = 0;
  virtual void SetParams(VoiceId id, const VoiceParams& params) = 0;
  // Removes the voice; unknown or ended ids are ignored.
  virtual void Stop(VoiceId id) = 0;
  // False once a non-looping voice has played to its end, was stopped, or never existed.
  virtual bool IsPlaying(VoiceId id) const = 0;
  virtual double Position(VoiceId id) const = 0;  // seconds into its clip
  virtual void Seek(VoiceId id, double seconds) = 0;

  // Called once per frame on the game thread with the real time that passed: the null
  // backend moves its voices on by it; every backend drops voices that ended here.
  virtual void Advance(double seconds) = 0;
  virtual std::size_t VoiceCount() const = 0;
};

}  // namespace gh
