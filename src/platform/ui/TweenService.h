// Tweens of user-interface elements driven by the frame clock: canvas-group and graphic
// alpha, anchored position, local scale and plain values, with eases; and delayed calls
// bound to an element. Each returns a handle with its remaining time, skip (finish now)
// and stop (cancel). Targets are watched: a tween whose target is destroyed ends silently.
//
// Timing: a tween made during frame N starts at that frame's clock and is first applied
// by the service's Update of frame N (at progress 0), so after `duration` seconds of
// frames it sits exactly at its end value. Scaled game time unless set unscaled. A
// duration of 0 or less finishes at once, when the tween is made. A delayed call is never
// made inside the call that schedules it: at the earliest in the service's next Update.
// What a due call or tween completion starts is timed from the moment it was due, so a
// chain of steps keeps its schedule.
#pragma once

#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/EngineService.h"
#include "platform/core/Ref.h"
#include "platform/ui/Ease.h"

namespace gh {

class CanvasGroup;
class Engine;
class Graphic;
class Object;
class RectTransform;
class TweenService;

using TweenId = std::uint64_t;

// A handle on one tween or delayed call; cheap to copy, safe to keep after it ended.
// Valid only as long as the engine (its tween service) exists.
class TweenHandle {
 public:
  TweenHandle() = default;
  TweenHandle(TweenService* service, TweenId id) : service_(service), id_(id) {}

  // Still running (or waiting to be called).
  bool IsRunning() const;
  // Seconds until it ends; 0 once it has ended or was never started.
  float RemainingTime() const;
  // Finish at once: a tween jumps to its end value (and runs its completion), a delayed
  // call is made now. Nothing happens when it has already ended.
  void Skip() const;
  // Cancel without finishing.
  void Stop() const;
  // Runs when the tween reaches its end (also when skipped); returns the handle. Set on a
  // tween that has just finished (a zero duration), it runs at once.
  TweenHandle OnComplete(std::function<void()> fn) const;
  // Measures it on the unscaled clock (runs through a paused game).
  TweenHandle SetUnscaled(bool unscaled = true) const;
  TweenId Id() const { return id_; }
  explicit operator bool() const { return IsRunning(); }

 private:
  TweenService* service_ = nullptr;
  TweenId id_ = 0;
};

class TweenService : public EngineService {
 public:
  explicit TweenService(Engine& engine);
  ~TweenService() override;

  TweenHandle Alpha(CanvasGroup& group, float to, float duration, Ease ease = Ease::Linear);
  TweenHandle Alpha(Graphic& graphic, float to, float duration, Ease ease = Ease::Linear);
  TweenHandle MoveAnchored(RectTransform& element, glm::vec2 to, float duration,
                           Ease ease = Ease::Linear);
  TweenHandle Scale(Object& element, glm::vec3 to, float duration, Ease ease = Ease::Linear);
  // A value from `from` to `to` handed to `apply` every frame; bound to `owner`.
  TweenHandle Value(Object& owner, float from, float to, float duration, Ease ease,
                    std::function<void(float)> apply);
  // Calls `fn` after `delay` seconds unless `element` is destroyed first.
  TweenHandle DelayedCall(Object& element, float delay, std::function<void()> fn);

  // Cancels every tween and call bound to `element` (or, for tweens, targeting it).
  void Cancel(const Object& element);
  std::size_t ActiveCount() const;

  void Update(float dt) override;

 private:
  friend class TweenHandle;
  struct Entry;

  TweenHandle Add(std::unique_ptr<Entry> entry);
  Entry* Find(TweenId id) const;
  double Now(bool unscaled) const;
  void Finish(Entry& e);
  void Sweep();
  void Skip(TweenId id);
  void Stop(TweenId id);
  float Remaining(TweenId id) const;
  void SetOnComplete(TweenId id, std::function<void()> fn);
  void SetUnscaled(TweenId id, bool unscaled);

  Engine& engine_;
  std::vector<std::unique_ptr<Entry>> entries_;
  TweenId lastId_ = 0;
  int updating_ = 0;
  std::vector<TweenId> recentlyCompleted_;  // the last few, for completions set late
  std::optional<double> scheduleTime_;      // while a due entry's callbacks run: when it was due
};

}  // namespace gh
