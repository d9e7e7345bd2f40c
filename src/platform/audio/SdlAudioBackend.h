// The sound-device backend: opens an SDL audio device (float stereo) and mixes every voice
// in its callback with the shared software mixer. The only file pair that calls SDL audio.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/SoftwareMixer.h"

namespace gh {

struct SdlAudioSettings {
  int sampleRate = 44100;
  int bufferFrames = 1024;  // per callback: ~23 ms at 44.1 kHz
  std::string driver;       // an SDL audio driver name ("dummy", "pulseaudio"); empty: SDL's pick
};

class SdlAudioBackend : public AudioBackend {
 public:
  // Null (with one log line) when no device can be opened.
  static std::unique_ptr<SdlAudioBackend> Open(const SdlAudioSettings& settings = {});
  // The SDL backend, or the null backend when no device can be opened.
  static std::unique_ptr<AudioBackend> OpenOrNull(const SdlAudioSettings& settings = {});
  ~SdlAudioBackend() override;  // closes the device

  std::string_view Name() const override { return "sdl"; }
  VoiceId Start(std::shared_ptr<const AudioClip> clip, double startSeconds,
                const VoiceParams& params) override;
  void SetParams(VoiceId id, const VoiceParams& params) override;
  void Stop(VoiceId id) override;
  bool IsPlaying(VoiceId id) const override;
  double Position(VoiceId id) const override;
  void Seek(VoiceId id, double seconds) override;
  void Advance(double seconds) override;
  std::size_t VoiceCount() const override;

  int DeviceRate() const { return deviceRate_; }
  std::uint64_t CallbackCount() const { return callbacks_.load(); }
  // Largest absolute sample written so far (lets a smoke test see sound went out).
  float PeakOutput() const { return peak_.load(); }

 private:
  SdlAudioBackend() = default;
  static void Callback(void* self, unsigned char* stream, int bytes);
  void Fill(float* stereo, std::size_t frames);

  mutable std::mutex mutex_;  // guards mixer_ between the game and the audio thread
  SoftwareMixer mixer_;
  std::uint32_t device_ = 0;
  int deviceRate_ = 44100;
  std::atomic<std::uint64_t> callbacks_{0};
  std::atomic<float> peak_{0.f};
};

}  // namespace gh
