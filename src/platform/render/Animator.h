// Plays named animation clips on an object and its children: Play("Spoiler_Open") starts
// a clip (state) from a normalised time; the pose is sampled every Update at `speed`.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/AnimationClip.h"

namespace gh {

class Animator : public Component {
  GH_COMPONENT(Animator)
 public:
  // --- states
  void AddClip(std::shared_ptr<AnimationClip> clip);
  bool HasState(std::string_view name) const { return FindClip(name) != nullptr; }
  // The state played when the animator is enabled; empty plays nothing.
  void SetDefaultState(std::string name) { defaultState_ = std::move(name); }

  // --- playback. An unknown state logs a warning and changes nothing.
  void Play(std::string_view state, float normalizedTime = 0.f);
  void Stop() { current_ = nullptr; }
  float Speed() const { return speed_; }
  void SetSpeed(float speed) { speed_ = speed; }
  // 0 at the start of the current state, 1 at its end; keeps growing past 1 (looping
  // states count their loops in the whole part). 0 with no state.
  float NormalizedTime() const;
  // The current state's name; empty when none plays.
  const std::string& CurrentState() const;
  // True while a state plays and has not reached its end (looping states never do).
  bool IsPlaying() const;
  // Advances by `dt` seconds times the speed and applies the pose (Update calls it).
  void Advance(float dt);

  // Values the automation driver reads.
  static void Reflect(TypeBuilder<Animator>& t);

  void OnEnable() override;
  void Update() override;

 private:
  const AnimationClip* FindClip(std::string_view name) const;

  std::vector<std::shared_ptr<AnimationClip>> clips_;
  std::string defaultState_;
  const AnimationClip* current_ = nullptr;
  float seconds_ = 0.f;
  float speed_ = 1.f;
};

}  // namespace gh
