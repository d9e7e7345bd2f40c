/*
 * Keeps a source's settings, pause flag and play count, and leaves the voices themselves to the
 * AudioSystem. Starting a sound uses Require, while stopping, refreshing and queries use System(),
 * which may give null and then does nothing or reports silence. Changes are stored here first and
 * then pushed with Refresh, which hands the system this source to read.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace gh {

void AudioSource::Reflect(TypeBuilder<AudioSource>& t) {
  t.Method("Play", &AudioSource::Play)
      .Method("Stop", &AudioSource::Stop)
      .Method("Pause", &AudioSource::Pause)
      .Method("UnPause", &AudioSource::UnPause)
      .Getter("isPlaying", [](const AudioSource* s) { return s && s->IsPlaying(); })
      .Getter("playCount", [](const AudioSource* s) { return s ? s->PlayCount() : 0; })
      .Getter("time", [](const AudioSource* s) { return s ? s->Time() : 0.0; })
      .Getter("volume", [](const AudioSource* s) { return s ? s->Volume() : 0.f; })
      .Getter("pitch", [](const AudioSource* s) { return s ? s->Pitch() : 0.f; })
      .Getter("loop", [](const AudioSource* s) { return s && s->Loop(); })
      .Getter("mute", [](const AudioSource* s) { return s && s->Mute(); })
      .Getter("clip", [](const AudioSource* s) -> nlohmann::json {
        // A source without a clip reads as JSON null, not as an empty name.
        if (!s || !s->Clip()) return nullptr;
        return s->Clip()->Name();
      });
}

AudioSystem* AudioSource::System() const {
  return GetEngine().Find<AudioSystem>();
}

void AudioSource::Refresh() const {
  if (AudioSystem* system = System()) system->Refresh(*this);
}

void AudioSource::Play() {
  if (!IsActiveAndEnabled()) {
    Log::Debug("audio: '", GetObject().Name(), "' is disabled and cannot play");
    return;
  }
  // Cleared before the clip check, so Play ends a pause even when there is no clip to start.
  paused_ = false;
  if (!settings_.clip) return;
  ++playCount_;
  GetEngine().Require<AudioSystem>().Play(*this);
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale) {
  if (!IsActiveAndEnabled()) {
    Log::Debug("audio: '", GetObject().Name(), "' is disabled and cannot play");
    return;
  }
  // Unlike Play, this leaves paused_ alone: a one-shot on a paused source doesn't resume it, and
  // IsPlaying stays false until UnPause or Play.
  if (!clip) return;
  ++playCount_;
  GetEngine().Require<AudioSystem>().PlayOneShot(*this, std::move(clip), volumeScale);
}

void AudioSource::Stop() {
  paused_ = false;
  if (AudioSystem* system = System()) system->Stop(*this);
}

void AudioSource::Pause() {
  if (paused_) return;
  paused_ = true;
  Refresh();
}

void AudioSource::UnPause() {
  if (!paused_) return;
  paused_ = false;
  Refresh();
}

bool AudioSource::IsPlaying() const {
  const AudioSystem* system = System();
  return !paused_ && system && system->IsPlaying(*this);
}

double AudioSource::Time() const {
  const AudioSystem* system = System();
  return system ? system->Time(*this) : 0.0;
}

void AudioSource::SetTime(double seconds) {
  if (AudioSystem* system = System()) system->SetTime(*this, seconds);
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
  // Setting the same clip again returns early, so a sound in progress isn't disturbed.
  if (clip == settings_.clip) return;
  settings_.clip = std::move(clip);
  Refresh();
}

// With minDistance 1 and maxDistance 500, a distance of 10 gives 1 / 10 = 0.1 on the logarithmic
// curve and 1 - 9 / 499, about 0.98, on the linear one. The floor on near keeps the divisor above
// zero, and far is never below near, as std::clamp requires. A not-a-number distance counts as
// near, so it gives full gain.
float AudioSource::DistanceGain(const AudioSourceSettings& s, float distance) {
  const float near = std::max(s.minDistance, 1e-3f);
  const float far = std::max(s.maxDistance, near);
  const float d = std::clamp(std::isnan(distance) ? near : distance, near, far);
  if (s.rolloff == AudioRolloff::Linear) return far > near ? 1.f - (d - near) / (far - near) : 1.f;
  return near / d;
}

void AudioSource::OnEnable() {
  if (settings_.playOnAwake) Play();
}

void AudioSource::OnDisable() {
  // Disabling also forgets a pause, so the source isn't still paused when it is enabled again.
  paused_ = false;
  if (AudioSystem* system = System()) system->Stop(*this);
}

}  // namespace gh
