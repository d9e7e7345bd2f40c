/*
 * Keeps a list of clips, one current clip and a clock in seconds. Play sets the clock, Advance
 * moves it, and both write the pose to this object's transform at once. The current clip is a
 * plain pointer, valid only while the list owns that clip.
 */
#include "platform/render/Animator.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"

namespace gh {

void Animator::AddClip(std::shared_ptr<AnimationClip> clip) {
  if (!clip) return;
  for (auto& existing : clips_)
    if (existing->Name() == clip->Name()) {
      // Redirected before the old clip is released on the next line, so it cannot dangle; the
      // clock keeps its value.
      if (current_ == existing.get()) current_ = clip.get();
      existing = std::move(clip);
      return;
    }
  clips_.push_back(std::move(clip));
}

const AnimationClip* Animator::FindClip(std::string_view name) const {
  for (const auto& c : clips_)
    if (c->Name() == name) return c.get();
  return nullptr;
}

void Animator::Play(std::string_view state, float normalizedTime) {
  const AnimationClip* clip = FindClip(state);
  if (!clip) {
    Log::Warning("animator on ", GetObject().Name(), " has no state '", state, "'");
    return;
  }
  current_ = clip;
  seconds_ = normalizedTime * clip->Length();
  clip->Sample(GetTransform(), seconds_);
}

float Animator::NormalizedTime() const {
  return current_ ? seconds_ / current_->Length() : 0.f;
}

const std::string& Animator::CurrentState() const {
  static const std::string none;
  return current_ ? current_->Name() : none;
}

bool Animator::IsPlaying() const {
  return current_ && (current_->Loop() || seconds_ < current_->Length());
}

void Animator::Advance(float dt) {
  if (!current_) return;
  // The clock is not wrapped here: 5 seconds into a 2-second clip reads as normalised time 2.5.
  seconds_ += dt * speed_;
  current_->Sample(GetTransform(), seconds_);
}

void Animator::Reflect(TypeBuilder<Animator>& t) {
  t.Field("state", &Animator::CurrentState).Field("normalizedTime", &Animator::NormalizedTime);
}

void Animator::OnEnable() {
  // Enabling again does not restart a clip that is still current.
  if (!defaultState_.empty() && !current_ && HasState(defaultState_)) Play(defaultState_);
}

void Animator::Update() {
  Advance(GetEngine().GetTime().DeltaTime());
}

}  // namespace gh
