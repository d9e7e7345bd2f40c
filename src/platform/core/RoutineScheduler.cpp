/*
 * Keeps an entry for each routine it has started and resumes it in the frame pass that matches its
 * wait. Resume continues the innermost routine through leaf, while the wait itself is read from
 * the outermost promise. Ending takes two steps: the entry is marked stopped, and Sweep destroys
 * the coroutine frame once no routine is executing. This lets a routine stop itself without losing
 * its frame while it runs.
 */
#include "platform/core/RoutineScheduler.h"

#include <algorithm>

#include "platform/core/Engine.h"

namespace gh {

RoutineScheduler::~RoutineScheduler() {
  for (Entry& e : entries_)
    if (e.root) e.root.destroy();
}

RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine) {
  // Ids start at 1, so the 0 returned for an empty routine matches no entry in Stop.
  if (!routine.Valid()) return 0;
  Routine::Handle h = routine.Release();
  h.promise().scheduler = this;
  h.promise().leaf = h;
  const RoutineHandle id = ++lastId_;
  entries_.push_back({id, &owner, h});
  const std::size_t index = entries_.size() - 1;  // entries_ may grow while it runs
  if (Resume(h)) entries_[index].stopped = true;
  Sweep();
  return id;
}

void RoutineScheduler::Stop(RoutineHandle handle) {
  for (Entry& e : entries_)
    if (e.id == handle) e.stopped = true;
  Sweep();
}

void RoutineScheduler::StopAll(const Component& owner) {
  for (Entry& e : entries_)
    if (e.owner == &owner) e.stopped = true;
  Sweep();
}

void RoutineScheduler::MoveTo(RoutineScheduler& other, const Component& owner) {
  for (Entry& e : entries_) {
    if (e.owner != &owner || e.stopped) continue;
    // Waits read the scheduler through the outermost promise, so redirecting this one covers
    // nested routines too.
    e.root.promise().scheduler = &other;
    other.entries_.push_back({++other.lastId_, e.owner, e.root});
    // Clearing the root leaves the frame with a single owner; otherwise both schedulers would
    // destroy it.
    e.root = {};
    e.stopped = true;
  }
  std::erase_if(entries_, [](const Entry& e) { return !e.root; });
}

std::size_t RoutineScheduler::CountFor(const Component& owner) const {
  return static_cast<std::size_t>(
      std::count_if(entries_.begin(), entries_.end(),
                    [&](const Entry& e) { return e.owner == &owner && !e.stopped; }));
}

double RoutineScheduler::ScaledTime() const {
  return engine_.GetTime().TimeSinceStart();
}
double RoutineScheduler::UnscaledTime() const {
  return engine_.GetTime().UnscaledTime();
}
std::uint64_t RoutineScheduler::Frame() const {
  return engine_.GetTime().FrameCount();
}

bool RoutineScheduler::Resume(Routine::Handle rootHandle) {
  Routine::promise_type& root = rootHandle.promise();
  Routine::Handle leaf = root.leaf ? root.leaf : rootHandle;
  root.wait = WaitKind::None;
  root.condition = nullptr;
  // A counter and not a flag, because a routine may call Start, which resumes another one inside
  // this call.
  ++resuming_;
  leaf.resume();
  --resuming_;
  // A failed nested routine leaves the outermost one suspended and not done, so the failure flag
  // must end the chain too.
  return rootHandle.done() || root.failed;
}

template <typename Ready>
void RoutineScheduler::ResumeWhere(Ready ready) {
  // Routines started during this pass wait for the next one.
  const std::size_t count = entries_.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (entries_[i].stopped) continue;
    if (!ready(entries_[i].root.promise())) continue;
    if (Resume(entries_[i].root)) entries_[i].stopped = true;
  }
  Sweep();
}

void RoutineScheduler::ResumeAfterUpdate() {
  const std::uint64_t frame = Frame();
  // Frame times summed in floating point fall a hair short of the exact total.
  constexpr double kTolerance = 1e-9;
  const double scaled = ScaledTime() + kTolerance;
  const double unscaled = UnscaledTime() + kTolerance;
  ResumeWhere([&](Routine::promise_type& p) {
    // The promise's frame is the one in which the wait began, so even a wait of zero seconds lasts
    // until a later frame.
    if (p.frame >= frame) return false;
    switch (p.wait) {
      case WaitKind::NextFrame:
        return true;
      case WaitKind::Seconds:
        // A 0.5 second wait begun at 2.0 has until at 2.5; a summed time of 2.4999999999 still
        // passes, since the tolerance lifts it above 2.5.
        return scaled >= p.until;
      case WaitKind::Realtime:
        return unscaled >= p.until;
      case WaitKind::Until:
        return !p.condition || p.condition();
      default:
        return false;
    }
  });
}

void RoutineScheduler::ResumeAfterFixedStep() {
  ResumeWhere([](Routine::promise_type& p) { return p.wait == WaitKind::FixedStep; });
}

void RoutineScheduler::ResumeAtEndOfFrame() {
  ResumeWhere([](Routine::promise_type& p) { return p.wait == WaitKind::EndOfFrame; });
}

void RoutineScheduler::Sweep() {
  if (resuming_ > 0) return;
  std::erase_if(entries_, [](Entry& e) {
    if (!e.stopped) return false;
    e.root.destroy();
    return true;
  });
}

}  // namespace gh
