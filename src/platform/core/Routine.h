// Timed routines: C++20 coroutines owned by a component. A routine co_awaits one of the
// waits below (or another Routine, which runs to its end first) and ends with its component.
#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace gh {

class RoutineScheduler;

struct WaitSeconds {  // scaled game time; never ends while the time scale is 0
  float seconds;
};
struct WaitSecondsRealtime {  // unscaled time
  float seconds;
};
struct NextFrame {};       // after the Update of the next frame
struct WaitEndOfFrame {};  // after this frame is drawn
struct WaitFixedStep {};   // after the next fixed step
struct WaitUntil {         // checked once a frame after Update
  std::function<bool()> condition;
};

enum class WaitKind { None, NextFrame, Seconds, Realtime, EndOfFrame, FixedStep, Until };

using RoutineHandle = std::uint64_t;

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct promise_type {
    // Set on the outermost routine; nested routines point at it through `root`.
    RoutineScheduler* scheduler = nullptr;
    Handle root;
    Handle parent;
    Handle leaf;  // on the root: the innermost routine now running
    WaitKind wait = WaitKind::None;
    double until = 0.0;
    std::uint64_t frame = 0;
    std::function<bool()> condition;
    bool failed = false;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(Handle h) noexcept;
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();

    promise_type& RootPromise() { return root ? root.promise() : *this; }

    // Waits.
    auto await_transform(WaitSeconds w) { return Suspend(WaitKind::Seconds, w.seconds); }
    auto await_transform(WaitSecondsRealtime w) { return Suspend(WaitKind::Realtime, w.seconds); }
    auto await_transform(NextFrame) { return Suspend(WaitKind::NextFrame, 0.f); }
    auto await_transform(WaitEndOfFrame) { return Suspend(WaitKind::EndOfFrame, 0.f); }
    auto await_transform(WaitFixedStep) { return Suspend(WaitKind::FixedStep, 0.f); }
    auto await_transform(WaitUntil w) {
      RootPromise().condition = std::move(w.condition);
      return Suspend(WaitKind::Until, 0.f);
    }
    Routine&& await_transform(Routine&& child) { return std::move(child); }

   private:
    struct WaitAwaiter {
      promise_type* self;
      WaitKind kind;
      float seconds;
      bool await_ready() const noexcept { return false; }
      void await_suspend(Handle) const noexcept;
      void await_resume() const noexcept {}
    };
    WaitAwaiter Suspend(WaitKind kind, float seconds) { return {this, kind, seconds}; }
  };

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      Reset();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  bool Valid() const { return static_cast<bool>(handle_); }
  Handle Release() { return std::exchange(handle_, {}); }

  // Awaiting a routine from inside another runs the child to its end first.
  bool await_ready() const noexcept { return !handle_ || handle_.done(); }
  std::coroutine_handle<> await_suspend(Handle parent) noexcept;
  void await_resume() const noexcept {}

 private:
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

}  // namespace gh
