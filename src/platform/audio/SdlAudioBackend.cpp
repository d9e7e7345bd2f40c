/*
 * Plays voices through an SDL audio device, whose callback pulls mixed stereo samples on SDL's own
 * thread. The game thread starts, changes and queries voices on the same mixer, so every access to
 * it takes the mutex. Open returns null when there is no usable device, and OpenOrNull then
 * substitutes the silent backend.
 */
#include "platform/audio/SdlAudioBackend.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <span>

#include "platform/audio/NullAudioBackend.h"
#include "platform/core/Log.h"

namespace gh {

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::Open(const SdlAudioSettings& settings) {
  // A driver can only be chosen before SDL's audio is up; later it is SDL's current one.
  if (!settings.driver.empty() && SDL_WasInit(SDL_INIT_AUDIO) == 0)
    SDL_SetHint(SDL_HINT_AUDIODRIVER, settings.driver.c_str());
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::Warning("audio: no sound device (", SDL_GetError(), "); playing silently");
    return nullptr;
  }
  // From here an early return runs the destructor, which does nothing while device_ is 0; the
  // failure path below therefore shuts the subsystem down itself.
  std::unique_ptr<SdlAudioBackend> backend(new SdlAudioBackend());
  SDL_AudioSpec want{};
  want.freq = settings.sampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  // The upper bound also keeps the value within Uint16.
  want.samples = static_cast<Uint16>(std::clamp(settings.bufferFrames, 64, 8192));
  want.callback = &SdlAudioBackend::Callback;
  // SDL keeps this raw pointer. Moving the unique_ptr out to the caller does not move the object,
  // so it stays valid until the destructor closes the device.
  want.userdata = backend.get();
  SDL_AudioSpec have{};
  // SDL converts format and channel count for us; a different rate we resample ourselves.
  backend->device_ =
      SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (backend->device_ == 0) {
    Log::Warning("audio: cannot open a sound device (", SDL_GetError(), "); playing silently");
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  // Must be set before the device is unpaused, because the callback reads it without the lock.
  backend->deviceRate_ = have.freq;
  Log::Info("audio: device open (", SDL_GetCurrentAudioDriver(), ", ", have.freq, " Hz, ",
            have.samples, " frames per callback)");
  // SDL opens devices paused; callbacks begin only after this call.
  SDL_PauseAudioDevice(backend->device_, 0);
  return backend;
}

std::unique_ptr<AudioBackend> SdlAudioBackend::OpenOrNull(const SdlAudioSettings& settings) {
  if (auto backend = Open(settings)) return backend;
  return std::make_unique<NullAudioBackend>();
}

SdlAudioBackend::~SdlAudioBackend() {
  if (device_ == 0) return;
  // Closing comes first, so no callback can touch the mixer while the members are destroyed.
  SDL_CloseAudioDevice(device_);  // returns once the callback is no longer running
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioBackend::Callback(void* self, unsigned char* stream, int bytes) {
  auto* backend = static_cast<SdlAudioBackend*>(self);
  // A stereo float frame takes 8 bytes, so 4096 bytes are 512 frames.
  const auto frames = static_cast<std::size_t>(bytes) / (2 * sizeof(float));
  backend->Fill(reinterpret_cast<float*>(stream), frames);
}

void SdlAudioBackend::Fill(float* stereo, std::size_t frames) {
  std::span<float> out(stereo, frames * 2);
  {
    // Held only for mixing; clamping works on the output buffer alone, so the game thread is not
    // kept waiting for it.
    std::lock_guard lock(mutex_);
    mixer_.Mix(out, deviceRate_);
  }
  float peak = peak_.load(std::memory_order_relaxed);
  for (float& s : out) {
    // Several loud voices can add up beyond full scale. The peak is taken after this clamp, so it
    // does not show by how much.
    s = std::clamp(s, -1.f, 1.f);
    peak = std::max(peak, std::abs(s));
  }
  peak_.store(peak, std::memory_order_relaxed);
  callbacks_.fetch_add(1);
}

VoiceId SdlAudioBackend::Start(std::shared_ptr<const AudioClip> clip, double startSeconds,
                               const VoiceParams& params) {
  std::lock_guard lock(mutex_);
  return mixer_.Start(std::move(clip), startSeconds, params);
}

void SdlAudioBackend::SetParams(VoiceId id, const VoiceParams& params) {
  std::lock_guard lock(mutex_);
  mixer_.SetParams(id, params);
}

void SdlAudioBackend::Stop(VoiceId id) {
  std::lock_guard lock(mutex_);
  mixer_.Stop(id);
}

bool SdlAudioBackend::IsPlaying(VoiceId id) const {
  std::lock_guard lock(mutex_);
  return mixer_.IsPlaying(id);
}

double SdlAudioBackend::Position(VoiceId id) const {
  // The position changes on the audio thread, so even this read needs the lock.
  std::lock_guard lock(mutex_);
  return mixer_.Position(id);
}

void SdlAudioBackend::Seek(VoiceId id, double seconds) {
  std::lock_guard lock(mutex_);
  mixer_.Seek(id, seconds);
}

void SdlAudioBackend::Advance(double) {
  // The device clock moves the voices; here ended ones are let go on the game thread.
  std::lock_guard lock(mutex_);
  mixer_.Collect();
}

std::size_t SdlAudioBackend::VoiceCount() const {
  std::lock_guard lock(mutex_);
  return mixer_.VoiceCount();
}

}  // namespace gh
