// Events with any number of listeners, single-handler slots, and button-style event
// lists whose persistent calls name a bound operation of a component.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Ref.h"

namespace gh {

class Component;

using ListenerId = std::uint64_t;

// Listeners added while the event is raised are called from the next raise on; listeners
// removed while it is raised are not called any more.
template <typename... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  ListenerId AddListener(Handler handler) {
    const ListenerId id = ++lastId_;
    listeners_.push_back({id, std::move(handler)});
    return id;
  }
  void RemoveListener(ListenerId id) {
    for (auto& l : listeners_)
      if (l.id == id) l.handler = nullptr;
    Compact();
  }
  void RemoveAllListeners() {
    for (auto& l : listeners_) l.handler = nullptr;
    Compact();
  }
  void Raise(Args... args) {
    ++raising_;
    const std::size_t count = listeners_.size();
    for (std::size_t i = 0; i < count && i < listeners_.size(); ++i) {
      if (listeners_[i].handler) {
        auto handler = listeners_[i].handler;  // a listener may remove itself
        handler(args...);
      }
    }
    --raising_;
    Compact();
  }
  std::size_t ListenerCount() const {
    return static_cast<std::size_t>(std::count_if(
        listeners_.begin(), listeners_.end(), [](const auto& l) { return l.handler != nullptr; }));
  }

 private:
  struct Listener {
    ListenerId id;
    Handler handler;
  };
  void Compact() {
    if (raising_ > 0) return;
    std::erase_if(listeners_, [](const Listener& l) { return !l.handler; });
  }
  std::vector<Listener> listeners_;
  ListenerId lastId_ = 0;
  int raising_ = 0;
};

// Exactly one handler or none; setting replaces.
template <typename... Args>
class Slot {
 public:
  void Set(std::function<void(Args...)> handler) { handler_ = std::move(handler); }
  void Clear() { handler_ = nullptr; }
  bool IsSet() const { return handler_ != nullptr; }
  void operator()(Args... args) const {
    if (handler_) handler_(args...);
  }

 private:
  std::function<void(Args...)> handler_;
};

// A call set in a scene: a bound operation of a target component, by name, with an
// optional fixed integer argument. Resolved through the type registry when raised.
struct PersistentCall {
  Ref<Component> target;
  std::string method;
  std::optional<int> argument;
};

// The event of a button or toggle: persistent calls set in the scene, then runtime listeners.
class ActionEvent {
 public:
  void AddPersistent(Component* target, std::string method, std::optional<int> argument = {});
  ListenerId AddListener(std::function<void()> handler) {
    return runtime_.AddListener(std::move(handler));
  }
  void RemoveListener(ListenerId id) { runtime_.RemoveListener(id); }
  void RemoveAllListeners() { runtime_.RemoveAllListeners(); }
  const std::vector<PersistentCall>& PersistentCalls() const { return persistent_; }
  void Raise();

 private:
  std::vector<PersistentCall> persistent_;
  Event<> runtime_;
};

}  // namespace gh
