// Runs the timed routines of one scene: resumes each when its wait is over and destroys
// the routines of components that are destroyed (and all of them when the scene unloads).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace gh {

class Component;
class Engine;

class RoutineScheduler {
 public:
  explicit RoutineScheduler(const Engine& engine) : engine_(engine) {}
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;
  ~RoutineScheduler();

  // Takes ownership of the routine and runs it up to its first wait.
  RoutineHandle Start(Component& owner, Routine routine);
  void Stop(RoutineHandle handle);
  void StopAll(const Component& owner);
  std::size_t CountFor(const Component& owner) const;
  std::size_t Count() const { return entries_.size(); }
  // Hands the owner's routines to another scheduler (an object moving between scenes).
  void MoveTo(RoutineScheduler& other, const Component& owner);

  // Resume passes of the frame loop.
  void ResumeAfterUpdate();
  void ResumeAfterFixedStep();
  void ResumeAtEndOfFrame();

  // What the waits measure against.
  double ScaledTime() const;
  double UnscaledTime() const;
  std::uint64_t Frame() const;

 private:
  struct Entry {
    RoutineHandle id;
    const Component* owner;
    Routine::Handle root;
    bool stopped = false;
  };
  template <typename Ready>
  void ResumeWhere(Ready ready);
  bool Resume(Routine::Handle root);  // true when the routine has ended
  void Sweep();

  const Engine& engine_;
  std::vector<Entry> entries_;
  RoutineHandle lastId_ = 0;
  int resuming_ = 0;
};

}  // namespace gh
