/*
 * Runs timed animations and delayed calls, each held as an Entry with its own start, duration and
 * clock. The factory methods capture a reference to the target and the value to start from, and
 * Add stamps the start; Update then applies eased progress, or calls Finish once the time is up.
 * Entries that end are marked dead, and Sweep erases them only when no update or callback is in
 * progress, since callbacks may add, stop or cancel entries. Handles refer to entries by id, so
 * they can be used after the entry is gone.
 */
#include "platform/ui/TweenService.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace gh {
namespace {
constexpr double kEpsilon = 1e-6;  // frame sums of 1/60 land a hair short of the duration
// Bounds the ids kept for SetOnComplete, which needs them for tweens that ended before a callback
// was attached.
constexpr std::size_t kRecentLimit = 32;
}  // namespace

// One tween or delayed call. start is a time on the clock that unscaled selects, so it may be
// compared just with Now for the same flag. Tweens fill apply and delayed calls fill call; the
// other one stays empty.
struct TweenService::Entry {
  TweenId id = 0;
  Ref<Object> owner;  // the element the tween or call is bound to
  double start = 0.0;
  double duration = 0.0;
  bool unscaled = false;
  bool dead = false;
  bool isCall = false;
  Ease ease = Ease::Linear;
  std::function<void(float)> apply;  // eased progress in [0, 1] (overshoot for back/elastic)
  std::function<bool()> targetAlive;
  std::function<void()> call;  // delayed calls
  std::function<void()> onComplete;
};

// --- handle

bool TweenHandle::IsRunning() const {
  return service_ && service_->Find(id_);
}
float TweenHandle::RemainingTime() const {
  return service_ ? service_->Remaining(id_) : 0.f;
}
void TweenHandle::Skip() const {
  if (service_) service_->Skip(id_);
}
void TweenHandle::Stop() const {
  if (service_) service_->Stop(id_);
}
TweenHandle TweenHandle::OnComplete(std::function<void()> fn) const {
  if (service_) service_->SetOnComplete(id_, std::move(fn));
  return *this;
}
TweenHandle TweenHandle::SetUnscaled(bool unscaled) const {
  if (service_) service_->SetUnscaled(id_, unscaled);
  return *this;
}

// --- service

TweenService::TweenService(Engine& engine) : engine_(engine) {}
TweenService::~TweenService() = default;

double TweenService::Now(bool unscaled) const {
  const Time& t = engine_.GetTime();
  return unscaled ? t.UnscaledTime() : t.TimeSinceStart();
}

TweenService::Entry* TweenService::Find(TweenId id) const {
  if (id == 0) return nullptr;
  // Dead entries count as gone even before they are erased, so a handle to one reports that it
  // isn't running.
  for (const auto& e : entries_)
    if (e->id == id && !e->dead) return e.get();
  return nullptr;
}

// Example: a call due at 2.0 runs in a frame at 2.01; a tween it creates starts at 2.0 and is
// already 0.01 in. Taking the minimum keeps the start from lying in the future.
TweenHandle TweenService::Add(std::unique_ptr<Entry> e) {
  e->id = ++lastId_;
  // Made by a call that came due earlier in this frame: timed from when it was due, so
  // chains of steps keep to their schedule instead of slipping a frame per step.
  e->start = scheduleTime_ ? std::min(*scheduleTime_, Now(false)) : Now(e->unscaled);
  const TweenId id = e->id;
  // The entry lives on the heap, so this reference holds when the vector grows. The id is copied
  // first because Finish may erase the entry.
  Entry& ref = *e;
  entries_.push_back(std::move(e));
  // A tween without duration applies its end value before the handle is returned, while a call
  // with zero delay waits for an update.
  if (!ref.isCall && ref.duration <= 0.0) Finish(ref);  // nothing to wait for
  return TweenHandle(this, id);
}

TweenHandle TweenService::Alpha(CanvasGroup& group, float to, float duration, Ease ease) {
  auto e = std::make_unique<Entry>();
  Ref<CanvasGroup> target(&group);
  // Read once at creation: from 0.2 to 1, a progress of 0.5 gives 0.6, whatever else wrote to
  // alpha meanwhile.
  const float from = group.alpha;
  e->owner = &group.GetObject();
  e->duration = duration;
  e->ease = ease;
  e->targetAlive = [target] { return static_cast<bool>(target); };
  e->apply = [target, from, to](float k) {
    if (CanvasGroup* g = target.Get()) g->alpha = from + (to - from) * k;
  };
  return Add(std::move(e));
}

TweenHandle TweenService::Alpha(Graphic& graphic, float to, float duration, Ease ease) {
  auto e = std::make_unique<Entry>();
  Ref<Graphic> target(&graphic);
  const float from = graphic.color.a;
  e->owner = &graphic.GetObject();
  e->duration = duration;
  e->ease = ease;
  e->targetAlive = [target] { return static_cast<bool>(target); };
  e->apply = [target, from, to](float k) {
    // Just the alpha channel is written, so a change of the other channels during the fade
    // survives.
    if (Graphic* g = target.Get()) g->color.a = from + (to - from) * k;
  };
  return Add(std::move(e));
}

TweenHandle TweenService::MoveAnchored(RectTransform& element, glm::vec2 to, float duration,
                                       Ease ease) {
  auto e = std::make_unique<Entry>();
  Ref<RectTransform> target(&element);
  const glm::vec2 from = element.anchoredPosition;
  e->owner = &element.GetObject();
  e->duration = duration;
  e->ease = ease;
  e->targetAlive = [target] { return static_cast<bool>(target); };
  e->apply = [target, from, to](float k) {
    if (RectTransform* rt = target.Get()) rt->anchoredPosition = from + (to - from) * k;
  };
  return Add(std::move(e));
}

TweenHandle TweenService::Scale(Object& element, glm::vec3 to, float duration, Ease ease) {
  auto e = std::make_unique<Entry>();
  Ref<Object> target(&element);
  const glm::vec3 from = element.GetTransform().LocalScale();
  e->owner = &element;
  e->duration = duration;
  e->ease = ease;
  e->targetAlive = [target] { return static_cast<bool>(target); };
  e->apply = [target, from, to](float k) {
    if (Object* o = target.Get()) o->GetTransform().SetLocalScale(from + (to - from) * k);
  };
  return Add(std::move(e));
}

TweenHandle TweenService::Value(Object& owner, float from, float to, float duration, Ease ease,
                                std::function<void(float)> apply) {
  auto e = std::make_unique<Entry>();
  Ref<Object> target(&owner);
  e->owner = &owner;
  e->duration = duration;
  e->ease = ease;
  e->targetAlive = [target] { return static_cast<bool>(target); };
  e->apply = [target, from, to, apply = std::move(apply)](float k) {
    // The owner serves as a lifetime guard: no value is read from it, and the callback is no
    // longer called once it is gone.
    if (target && apply) apply(from + (to - from) * k);
  };
  return Add(std::move(e));
}

TweenHandle TweenService::DelayedCall(Object& element, float delay, std::function<void()> fn) {
  auto e = std::make_unique<Entry>();
  Ref<Object> target(&element);
  e->owner = &element;
  e->isCall = true;
  // A negative delay counts as zero.
  e->duration = std::max(0.f, delay);
  e->targetAlive = [target] { return static_cast<bool>(target); };
  e->call = std::move(fn);
  return Add(std::move(e));
}

void TweenService::Cancel(const Object& element) {
  // Ends them without a final value or onComplete. The owner has to match exactly, so tweens on
  // its children go on.
  for (auto& e : entries_)
    if (e->owner.Get() == &element) e->dead = true;
  Sweep();
}

std::size_t TweenService::ActiveCount() const {
  return static_cast<std::size_t>(
      std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return !e->dead; }));
}

void TweenService::Finish(Entry& e) {
  if (e.dead) return;
  e.dead = true;  // first: the callbacks below may schedule more or look this one up
  // A vanished target ends the entry without callbacks, and its id isn't recorded as completed.
  if (e.targetAlive && !e.targetAlive()) return;
  ++updating_;  // keeps `e` alive while its callbacks run
  if (e.isCall) {
    if (e.call) e.call();
  } else if (e.apply) {
    e.apply(1.f);
  }
  if (e.onComplete) e.onComplete();
  // Lets SetOnComplete run a callback attached after the end, as happens with a tween of zero
  // duration.
  recentlyCompleted_.push_back(e.id);
  if (recentlyCompleted_.size() > kRecentLimit)
    recentlyCompleted_.erase(recentlyCompleted_.begin());
  --updating_;
  Sweep();
}

void TweenService::Sweep() {
  // Update walks the list by index and Finish holds a reference to an entry; erasing now would
  // shift the one and free the other. The outermost of them sweeps once the counter is back at
  // zero.
  if (updating_ > 0) return;
  std::erase_if(entries_, [](const std::unique_ptr<Entry>& e) { return e->dead; });
}

float TweenService::Remaining(TweenId id) const {
  const Entry* e = Find(id);
  if (!e) return 0.f;
  const double left = e->start + e->duration - Now(e->unscaled);
  return static_cast<float>(std::max(0.0, left));
}

void TweenService::Skip(TweenId id) {
  // Ends as if the time were up: the end value is applied or the call made, then onComplete runs.
  if (Entry* e = Find(id)) Finish(*e);
}

void TweenService::Stop(TweenId id) {
  if (Entry* e = Find(id)) {
    // Leaves the value where it is and doesn't run onComplete.
    e->dead = true;
    Sweep();
  }
}

void TweenService::SetOnComplete(TweenId id, std::function<void()> fn) {
  if (Entry* e = Find(id)) {
    // Replaces an earlier callback, as an entry holds just one.
    e->onComplete = std::move(fn);
  } else if (fn && std::find(recentlyCompleted_.begin(), recentlyCompleted_.end(), id) !=
                       recentlyCompleted_.end()) {
    fn();
  }
}

void TweenService::SetUnscaled(TweenId id, bool unscaled) {
  Entry* e = Find(id);
  if (!e || e->unscaled == unscaled) return;
  // The two clocks differ, so the elapsed time is carried over: started at 10, now 12, with the
  // other clock at 50, the start becomes 48.
  const double elapsed = Now(e->unscaled) - e->start;
  e->unscaled = unscaled;
  e->start = Now(unscaled) - elapsed;
}

void TweenService::Update(float) {
  // Holds off Sweep, so indexes stay valid and the list can only grow during the loop.
  ++updating_;
  // Entries made from here on (by callbacks) wait for the next update.
  const std::size_t count = entries_.size();
  for (std::size_t i = 0; i < count && i < entries_.size(); ++i) {
    Entry& e = *entries_[i];
    // A callback earlier in this pass may have stopped or cancelled it.
    if (e.dead) continue;
    if (e.targetAlive && !e.targetAlive()) {
      e.dead = true;  // the target is gone: end silently
      continue;
    }
    const double elapsed = Now(e.unscaled) - e.start;
    if (elapsed + kEpsilon >= e.duration) {
      const auto outer = scheduleTime_;
      // Add reads this while the callbacks run. An unscaled due time belongs to the other clock
      // and isn't passed on.
      if (!e.unscaled) scheduleTime_ = e.start + e.duration;
      Finish(e);
      // Put back so that entries made outside a due callback start at the current time.
      scheduleTime_ = outer;
    } else if (!e.isCall && e.apply) {
      // The duration is above zero here, since Add finishes tweens of zero or less at once.
      e.apply(EaseValue(e.ease, static_cast<float>(elapsed / e.duration)));
    }
  }
  --updating_;
  Sweep();
}

}  // namespace gh
