// A component that plays clips from its object's position: one main clip (Play, Stop,
// Pause, looping, time) plus any number of overlapping one-shot copies, routed to a mixer
// group, fading with distance from the listener as far as its spatial blend says.
#pragma once

#include <memory>

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace gh {

class AudioClip;
class AudioMixerGroup;
class AudioSystem;

enum class AudioRolloff {
  Logarithmic,  // gain = minDistance / distance: natural, still faintly audible at max
  Linear,       // full at minDistance, silent at maxDistance
};

struct AudioSourceSettings {
  std::shared_ptr<AudioClip> clip = nullptr;
  float volume = 1.f;  // 0..1
  float pitch = 1.f;   // playback speed, 0..4
  bool loop = false;
  bool playOnAwake = false;   // plays each time the source becomes enabled
  bool mute = false;          // silent, but keeps playing (and keeps time)
  float spatialBlend = 0.f;   // 0 = flat 2D sound, 1 = fully placed in the world
  float minDistance = 1.f;    // full volume up to here
  float maxDistance = 500.f;  // no further fall-off beyond here
  AudioRolloff rolloff = AudioRolloff::Logarithmic;
  bool ignoreListenerPause = false;                   // plays on while the AudioSystem is paused
  std::shared_ptr<AudioMixerGroup> output = nullptr;  // null: the game mixer's Master group
};

class AudioSource : public Component {
  GH_COMPONENT(AudioSource)
 public:
  explicit AudioSource(AudioSourceSettings settings = {}) : settings_(std::move(settings)) {}
  static void Reflect(TypeBuilder<AudioSource>& t);

  // --- playback. A disabled source, or one without a clip, plays nothing.
  void Play();  // (re)starts the main clip from its beginning; one-shots go on
  void Stop();  // the main clip and every one-shot
  void Pause();
  void UnPause();
  // An overlapping copy of `clip` (its own clip when none is given) at volume * scale.
  void PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1.f);
  void PlayOneShot() { PlayOneShot(settings_.clip); }
  // True while the main clip or a one-shot sounds, and the source is not paused.
  bool IsPlaying() const;
  bool IsPaused() const { return paused_; }
  double Time() const;  // seconds into the main clip
  void SetTime(double seconds);
  // How often Play or PlayOneShot started something (lets tests see a sound cue fired).
  int PlayCount() const { return playCount_; }

  // --- settings. The setters take effect at once; direct edits through Settings() are
  // picked up by the end of the frame.
  AudioSourceSettings& Settings() { return settings_; }
  const AudioSourceSettings& Settings() const { return settings_; }
  const std::shared_ptr<AudioClip>& Clip() const { return settings_.clip; }
  void SetClip(std::shared_ptr<AudioClip> clip);  // a playing main clip stops
  float Volume() const { return settings_.volume; }
  void SetVolume(float volume) { Change(settings_.volume, volume); }
  float Pitch() const { return settings_.pitch; }
  void SetPitch(float pitch) { Change(settings_.pitch, pitch); }
  bool Loop() const { return settings_.loop; }
  void SetLoop(bool loop) { Change(settings_.loop, loop); }
  bool Mute() const { return settings_.mute; }
  void SetMute(bool mute) { Change(settings_.mute, mute); }
  void SetOutput(std::shared_ptr<AudioMixerGroup> group) {
    Change(settings_.output, std::move(group));
  }

  // The 3D gain at `distance` from the listener, before the spatial blend is applied.
  static float DistanceGain(const AudioSourceSettings& settings, float distance);

  void OnEnable() override;
  void OnDisable() override;

 private:
  AudioSystem* System() const;  // without creating one
  void Refresh() const;         // pushes the settings to this source's voices
  template <typename T>
  void Change(T& field, T value) {
    if (field == value) return;
    field = std::move(value);
    Refresh();
  }

  AudioSourceSettings settings_;
  bool paused_ = false;
  int playCount_ = 0;
};

}  // namespace gh
