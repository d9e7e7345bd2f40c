// The headless backend: no device, no sound, but voices keep time exactly as they would on
// a device (pitch, looping, ending), so playback state is deterministic in tests and runs.
#pragma once

#include "platform/audio/AudioBackend.h"
#include "platform/audio/SoftwareMixer.h"

namespace gh {

class NullAudioBackend : public AudioBackend {
 public:
  std::string_view Name() const override { return "null"; }
  VoiceId Start(std::shared_ptr<const AudioClip> clip, double startSeconds,
                const VoiceParams& params) override {
    return voices_.Start(std::move(clip), startSeconds, params);
  }
  void SetParams(VoiceId id, const VoiceParams& params) override { voices_.SetParams(id, params); }
  void Stop(VoiceId id) override { voices_.Stop(id); }
  bool IsPlaying(VoiceId id) const override { return voices_.IsPlaying(id); }
  double Position(VoiceId id) const override { return voices_.Position(id); }
  void Seek(VoiceId id, double seconds) override { voices_.Seek(id, seconds); }
  void Advance(double seconds) override;
  std::size_t VoiceCount() const override { return voices_.VoiceCount(); }

  // What the system last pushed for a voice (null once it ended): lets tests and the
  // automation driver see gains and pitches without a device.
  const VoiceParams* Params(VoiceId id) const { return voices_.Params(id); }

 private:
  SoftwareMixer voices_;
};

}  // namespace gh
