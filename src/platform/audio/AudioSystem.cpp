/*
 * Keeps a list of voices, each tying a backend id to its source and clip, and recomputes their
 * parameters from the source, mixer group, listener and global state. A source has at most one
 * main voice, which Play replaces, plus any number of one-shots. Changes to global state are
 * pushed at once, and LateUpdate pushes everything again each frame. BeginFrame passes on an
 * application pause, advances the backend and then drops voices that ended or lost their source.
 * Sources and listeners are held through Ref and tested before use, as they may disappear first.
 */
#include "platform/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"

namespace gh {

namespace {

constexpr float kMaxPitch = 4.f;

// The NaN test is needed because std::clamp compares, and comparisons with NaN are false, so NaN
// would pass straight through. Infinities are clamped to the nearer bound.
float Sanitize(float value, float low, float high, float fallback) {
  return std::isnan(value) ? fallback : std::clamp(value, low, high);
}

}  // namespace

// Starting with the null backend means backend_ can be used without null checks from the first
// call on.
AudioSystem::AudioSystem(Engine& engine)
    : engine_(engine),
      backend_(std::make_unique<NullAudioBackend>()),
      mixer_(AudioMixer::CreateDefault()) {}

AudioSystem::~AudioSystem() {
  for (const Voice& v : voices_) backend_->Stop(v.id);
}

// Runs while both backends exist: the old one is asked for state and position, the new one starts
// the voice there. Voices that have ended, lost their source or are refused by the new backend are
// left out of the list.
void AudioSystem::UseBackend(std::unique_ptr<AudioBackend> backend) {
  if (!backend) backend = std::make_unique<NullAudioBackend>();
  std::vector<Voice> moved;
  for (Voice& v : voices_) {
    if (!backend_->IsPlaying(v.id)) continue;
    // The position is read before Stop, while the old backend still knows the voice.
    const double at = backend_->Position(v.id);
    backend_->Stop(v.id);
    AudioSource* source = v.source.Get();
    if (!source) continue;
    const VoiceId id = backend->Start(v.clip, at, ComputeParams(*source, v.volumeScale, v.oneShot));
    if (id == 0) continue;
    // Ids belong to the backend that issued them, so the old one must be replaced before the voice
    // is kept.
    v.id = id;
    moved.push_back(std::move(v));
  }
  voices_ = std::move(moved);
  backend_ = std::move(backend);
  Log::Info("audio backend: ", backend_->Name());
}

std::shared_ptr<AudioMixerGroup> AudioSystem::Group(std::string_view name) const {
  return mixer_->FindGroup(name);
}

// --- global state

void AudioSystem::SetPaused(bool paused) {
  if (paused_ == paused) return;
  paused_ = paused;
  PushAll();
}

void AudioSystem::SetMuted(bool muted) {
  if (muted_ == muted) return;
  muted_ = muted;
  PushAll();
}

void AudioSystem::SetVolume(float volume) {
  // NaN leaves the current volume as it is.
  volume_ = Sanitize(volume, 0.f, 1.f, volume_);
  PushAll();
}

// --- listener

AudioListener* AudioSystem::ActiveListener() const {
  // Searches from the newest back and skips dead references, so when the last listener goes, the
  // one enabled before it takes over.
  for (auto it = listeners_.rbegin(); it != listeners_.rend(); ++it)
    if (AudioListener* l = it->Get()) return l;
  return nullptr;
}

void AudioSystem::AddListener(AudioListener& listener) {
  // Removing the listener first avoids duplicates and moves one that is enabled again to the end,
  // where it becomes the active one. Dead references are cleared in the same pass.
  std::erase_if(listeners_, [&](const Ref<AudioListener>& r) { return !r || r == &listener; });
  listeners_.emplace_back(&listener);
  if (listeners_.size() > 1 && !warnedListeners_) {
    Log::Warning("audio: ", listeners_.size(), " listeners enabled; only '",
                 listener.GetObject().Name(), "', enabled last, hears");
    warnedListeners_ = true;
  }
}

void AudioSystem::RemoveListener(AudioListener& listener) {
  std::erase_if(listeners_, [&](const Ref<AudioListener>& r) { return !r || r == &listener; });
}

// --- voices

VoiceId AudioSystem::StartVoice(AudioSource& source, std::shared_ptr<const AudioClip> clip,
                                float volumeScale, bool oneShot) {
  // Id 0 means the backend started nothing, so no voice is recorded. The clip is passed on before
  // it is moved into the record.
  const VoiceId id = backend_->Start(clip, 0.0, ComputeParams(source, volumeScale, oneShot));
  if (id != 0)
    voices_.push_back(Voice{id, Ref<AudioSource>(&source), std::move(clip), volumeScale, oneShot});
  return id;
}

void AudioSystem::Play(AudioSource& source) {
  // Stopping the main voice first keeps it to one per source; one-shots play on. Without a clip,
  // Play therefore only stops.
  StopMain(source);
  if (source.Clip()) StartVoice(source, source.Clip(), 1.f, false);
}

void AudioSystem::PlayOneShot(AudioSource& source, std::shared_ptr<AudioClip> clip,
                              float volumeScale) {
  if (!clip) return;
  // A one-shot may be boosted up to 16 times, unlike the source's own volume, which is limited to
  // 1. A NaN scale counts as 1.
  StartVoice(source, std::move(clip), Sanitize(volumeScale, 0.f, 16.f, 1.f), true);
}

// Erasing shifts later voices down and invalidates pointers and references into voices_. Callers
// loop from the back for this reason: dropping index 2 of 5 moves only 3 and 4, which they have
// already visited.
void AudioSystem::DropVoice(std::size_t index) {
  backend_->Stop(voices_[index].id);
  voices_.erase(voices_.begin() + static_cast<std::ptrdiff_t>(index));
}

void AudioSystem::StopMain(const AudioSource& source) {
  for (std::size_t i = voices_.size(); i-- > 0;)
    if (!voices_[i].oneShot && voices_[i].source == &source) DropVoice(i);
}

void AudioSystem::Stop(AudioSource& source) {
  for (std::size_t i = voices_.size(); i-- > 0;)
    if (voices_[i].source == &source) DropVoice(i);
}

void AudioSystem::Refresh(const AudioSource& source) {
  const Voice* main = MainVoice(source);
  // A swapped clip ends the main voice without starting the new one. `main` may dangle after this
  // and is not used again.
  if (main && main->clip != source.Clip()) StopMain(source);
  for (const Voice& v : voices_)
    if (v.source == &source)
      backend_->SetParams(v.id, ComputeParams(source, v.volumeScale, v.oneShot));
}

const AudioSystem::Voice* AudioSystem::MainVoice(const AudioSource& source) const {
  for (const Voice& v : voices_)
    if (!v.oneShot && v.source == &source) return &v;
  return nullptr;
}

bool AudioSystem::IsPlaying(const AudioSource& source) const {
  for (const Voice& v : voices_)
    if (v.source == &source && backend_->IsPlaying(v.id)) return true;
  return false;
}

double AudioSystem::Time(const AudioSource& source) const {
  const Voice* main = MainVoice(source);
  return (main && backend_->IsPlaying(main->id)) ? backend_->Position(main->id) : 0.0;
}

void AudioSystem::SetTime(const AudioSource& source, double seconds) {
  if (const Voice* main = MainVoice(source)) backend_->Seek(main->id, seconds);
}

std::vector<VoiceId> AudioSystem::VoicesOf(const AudioSource& source) const {
  std::vector<VoiceId> ids;
  if (const Voice* main = MainVoice(source)) ids.push_back(main->id);
  for (const Voice& v : voices_)
    if (v.oneShot && v.source == &source) ids.push_back(v.id);
  return ids;
}

// --- parameters

float AudioSystem::SpatialGain(const AudioSource& source, float& pan) const {
  // Set before the early return so that the caller gets a centred pan in that case too.
  pan = 0.f;
  const AudioSourceSettings& s = source.Settings();
  const float blend = Sanitize(s.spatialBlend, 0.f, 1.f, 0.f);
  const AudioListener* listener = ActiveListener();
  if (blend <= 0.f || !listener) return 1.f;
  const Transform& ears = listener->GetTransform();
  const glm::vec3 offset = source.GetTransform().Position() - ears.Position();
  const float distance = glm::length(offset);
  // Nearly on top of the listener there is no usable direction, and dividing by the distance could
  // give NaN; the pan stays centred. Otherwise a source straight to the right gives +blend and one
  // straight ahead gives 0.
  if (distance > 1e-4f)
    pan = blend * std::clamp(glm::dot(offset / distance, ears.Right()), -1.f, 1.f);
  const float attenuation = AudioSource::DistanceGain(s, distance);
  // Blends between no attenuation and the full amount: attenuation 0.2 at blend 0.5 gives 1 - 0.8
  // * 0.5 = 0.6.
  return 1.f + (attenuation - 1.f) * blend;
}

VoiceParams AudioSystem::ComputeParams(const AudioSource& source, float volumeScale,
                                       bool oneShot) const {
  const AudioSourceSettings& s = source.Settings();
  VoiceParams p;
  const AudioMixerGroup* group = s.output ? s.output.get() : mixer_->Master().get();
  const float master = muted_ ? 0.f : volume_;
  // Muting only zeroes the gain and leaves pitch and pause alone. A NaN volume is treated as
  // silence, not as full level.
  const float own = s.mute ? 0.f : Sanitize(s.volume, 0.f, 1.f, 0.f) * volumeScale;
  // The factors multiply, so any zero silences the voice. With own 0.4, group 1, master 0.5 and
  // spatial gain 0.6 the result is 0.12. SpatialGain also fills in p.pan.
  p.gain = own * (group ? group->Gain() : 1.f) * master * SpatialGain(source, p.pan);
  p.pitch = Sanitize(s.pitch, 0.f, kMaxPitch, 1.f);
  p.loop = !oneShot && s.loop;
  // ignoreListenerPause exempts a source from SetPaused only; its own pause and the application
  // pause still hold it.
  p.paused = source.IsPaused() || (paused_ && !s.ignoreListenerPause) || appPaused_;
  return p;
}

void AudioSystem::PushAll() {
  for (std::size_t i = voices_.size(); i-- > 0;) {
    const Voice& v = voices_[i];
    const AudioSource* source = v.source.Get();
    // A source that is gone, or whose clip was swapped, no longer plays its old voice.
    if (!source || (!v.oneShot && source->Clip() != v.clip)) {
      DropVoice(i);
      continue;
    }
    backend_->SetParams(v.id, ComputeParams(*source, v.volumeScale, v.oneShot));
  }
}

// --- frame hooks

void AudioSystem::BeginFrame() {
  // The pause change is pushed before Advance, so that step already runs with the new paused
  // flags.
  if (engine_.ApplicationPaused() != appPaused_) {
    appPaused_ = engine_.ApplicationPaused();
    PushAll();
  }
  // Unscaled time keeps sound independent of any scaling of game time.
  backend_->Advance(engine_.GetTime().UnscaledDeltaTime());
  for (std::size_t i = voices_.size(); i-- > 0;)
    if (!voices_[i].source || !backend_->IsPlaying(voices_[i].id)) DropVoice(i);
}

void AudioSystem::LateUpdate(float) {
  // Picks up moved transforms and changed settings that nobody reported through Refresh.
  PushAll();
}

}  // namespace gh
