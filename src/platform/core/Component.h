// The base of every behaviour attached to an object: lifecycle hooks the engine calls,
// timed routines, and access to the object, its scene and the engine.
#pragma once

#include <string_view>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace gh {

class Engine;
class Object;
class Scene;
class Transform;

// Declares the class name used by the type registry, the driver and scene bindings.
#define GH_COMPONENT(Class)                             \
 public:                                                \
  static constexpr std::string_view kTypeName = #Class; \
  std::string_view TypeName() const override {          \
    return kTypeName;                                   \
  }                                                     \
                                                        \
 private:

class Component {
 public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component();

  virtual std::string_view TypeName() const = 0;

  // --- lifecycle, called by the engine (see Engine.h for the frame order)
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  // The base per-frame hooks do nothing and mark themselves so: the scene skips a hook
  // its component's class does not override from then on.
  virtual void Update() { idleHooks_ |= kIdleUpdate; }
  virtual void LateUpdate() { idleHooks_ |= kIdleLateUpdate; }
  virtual void FixedUpdate() { idleHooks_ |= kIdleFixedUpdate; }
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool paused) {}
  virtual void OnApplicationQuit() {}

  // --- state
  Object& GetObject() const { return *object_; }
  Transform& GetTransform() const;
  Scene& GetScene() const;
  Engine& GetEngine() const;
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool IsActiveAndEnabled() const;
  bool IsDestroyed() const { return destroyed_; }
  const Lifetime& GetLifetime() const { return lifetime_; }

  // Sibling components and the hierarchy (helpers over the object's).
  template <typename T>
  T* GetComponent() const;
  template <typename T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <typename T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <typename T>
  T* GetComponentInParent() const;

  // --- timed routines: run now up to the first wait; they end with the component.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();
  std::size_t RunningRoutineCount() const;

 private:
  friend class Object;
  friend class Scene;

  static constexpr unsigned char kIdleUpdate = 1, kIdleLateUpdate = 2, kIdleFixedUpdate = 4;

  Object* object_ = nullptr;
  Lifetime lifetime_;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;  // OnEnable ran without a matching OnDisable
  bool destroyed_ = false;
  unsigned char idleHooks_ = 0;  // the kIdle hooks found to be the base's
};

}  // namespace gh

#include "platform/core/Object.h"

namespace gh {

template <typename T>
T* Component::GetComponent() const {
  return object_->GetComponent<T>();
}
template <typename T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return object_->GetComponentInChildren<T>(includeInactive);
}
template <typename T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
  return object_->GetComponentsInChildren<T>(includeInactive);
}
template <typename T>
T* Component::GetComponentInParent() const {
  return object_->GetComponentInParent<T>();
}

}  // namespace gh
