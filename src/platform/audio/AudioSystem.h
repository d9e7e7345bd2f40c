// The audio engine service: owns the backend and the game mixer, tracks every voice of
// every AudioSource, and each frame turns volume, mixer group, distance from the listener
// and the global pause/mute into the gain and pitch the backend plays.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/EngineService.h"
#include "platform/core/Ref.h"

namespace gh {

class AudioClip;
class AudioListener;
class AudioSource;
class Engine;

class AudioSystem : public EngineService {
 public:
  explicit AudioSystem(Engine& engine);
  ~AudioSystem() override;

  // --- backend (the null backend until the app chooses another)
  // Takes ownership; voices that are playing carry on in the new backend where they were.
  // A null pointer selects the null backend.
  void UseBackend(std::unique_ptr<AudioBackend> backend);
  AudioBackend& Backend() const { return *backend_; }

  // --- the game mixer (see AudioMixer::CreateDefault for its groups and parameters)
  const std::shared_ptr<AudioMixer>& Mixer() const { return mixer_; }
  std::shared_ptr<AudioMixerGroup> Group(std::string_view name) const;

  // --- global state, over every source
  // Holds every voice where it is (e.g. while an advertisement plays), except sources
  // that ignore the pause.
  void SetPaused(bool paused);
  bool Paused() const { return paused_; }
  void SetMuted(bool muted);
  bool Muted() const { return muted_; }
  void SetVolume(float volume);  // 0..1
  float Volume() const { return volume_; }

  // --- listener
  AudioListener* ActiveListener() const;
  void AddListener(AudioListener& listener);
  void RemoveListener(AudioListener& listener);

  // --- voices of sources (AudioSource calls these)
  void Play(AudioSource& source);
  void PlayOneShot(AudioSource& source, std::shared_ptr<AudioClip> clip, float volumeScale);
  void Stop(AudioSource& source);
  void Refresh(const AudioSource& source);  // pushes its voices' parameters now
  bool IsPlaying(const AudioSource& source) const;
  double Time(const AudioSource& source) const;
  void SetTime(const AudioSource& source, double seconds);
  // The main voice first (when there is one), then the one-shots in start order.
  std::vector<VoiceId> VoicesOf(const AudioSource& source) const;
  std::size_t VoiceCount() const { return voices_.size(); }
  // What a voice of `source` plays at right now.
  VoiceParams ComputeParams(const AudioSource& source, float volumeScale, bool oneShot) const;

  // --- frame hooks
  void BeginFrame() override;          // moves time on, drops ended voices
  void LateUpdate(float dt) override;  // pushes every voice's parameters

 private:
  struct Voice {
    VoiceId id = 0;
    Ref<AudioSource> source;
    std::shared_ptr<const AudioClip> clip;
    float volumeScale = 1.f;
    bool oneShot = false;
  };
  VoiceId StartVoice(AudioSource& source, std::shared_ptr<const AudioClip> clip, float volumeScale,
                     bool oneShot);
  const Voice* MainVoice(const AudioSource& source) const;
  void StopMain(const AudioSource& source);
  void PushAll();
  void DropVoice(std::size_t index);
  float SpatialGain(const AudioSource& source, float& pan) const;

  Engine& engine_;
  std::unique_ptr<AudioBackend> backend_;
  std::shared_ptr<AudioMixer> mixer_;
  std::vector<Voice> voices_;
  std::vector<Ref<AudioListener>> listeners_;  // enabled order; the last one hears
  bool paused_ = false;
  bool muted_ = false;
  float volume_ = 1.f;
  bool appPaused_ = false;
  bool warnedListeners_ = false;
};

}  // namespace gh
