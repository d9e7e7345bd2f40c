/*
 * Passes control between nested timed routines: starting a child and finishing one each return the
 * coroutine to run next. The outermost promise holds the shared state (current wait, innermost
 * leaf, failure flag), so the scheduler can judge a whole chain by it.
 */
#include "platform/core/Routine.h"

#include <exception>

#include "platform/core/Log.h"
#include "platform/core/RoutineScheduler.h"

namespace gh {

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(Handle h) noexcept {
  promise_type& p = h.promise();
  // After a failure the parent is not resumed; control returns to the scheduler, which ends the
  // whole chain.
  if (p.parent && !p.RootPromise().failed) {
    p.RootPromise().leaf = p.parent;
    return p.parent;
  }
  return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
  RootPromise().failed = true;
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Error("timed routine ended by an exception: ", e.what());
  } catch (...) {
    Log::Error("timed routine ended by an unknown exception");
  }
}

void Routine::promise_type::WaitAwaiter::await_suspend(Handle h) const noexcept {
  promise_type& root = self->RootPromise();
  root.leaf = h;
  root.wait = kind;
  if (!root.scheduler) return;
  root.frame = root.scheduler->Frame();
  if (kind == WaitKind::Seconds) root.until = root.scheduler->ScaledTime() + seconds;
  if (kind == WaitKind::Realtime) root.until = root.scheduler->UnscaledTime() + seconds;
}

std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
  promise_type& child = handle_.promise();
  promise_type& root = parent.promise().RootPromise();
  child.parent = parent;
  // A parent without a root is itself the outermost: when A awaits B and B awaits C, both B and C
  // get A.
  child.root = parent.promise().root ? parent.promise().root : parent;
  child.scheduler = root.scheduler;
  root.leaf = handle_;
  return handle_;
}

}  // namespace gh
