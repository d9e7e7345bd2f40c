// A scene: the objects of one level in hierarchy order, their per-frame calls, timed
// routines, per-scene systems, and lookups by name, path, tag and component type.
#pragma once

#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/core/SceneSystem.h"

namespace gh {

class Component;
class Engine;
class Template;

class Scene {
 public:
  Scene(Engine& engine, std::string name, int buildIndex);
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;
  ~Scene();  // unloads: routines end, then OnDisable and OnDestroy of every component

  const std::string& Name() const { return name_; }
  int BuildIndex() const { return buildIndex_; }
  Engine& GetEngine() const { return engine_; }
  RoutineScheduler& Routines() { return routines_; }

  // --- creation. Inside a construction scope, Awake and OnEnable of the new components
  // wait until the scope closes, so a builder can add everything before any of it wakes.
  Object& CreateObject(std::string name, Object* parent = nullptr);
  Object& Instantiate(const std::shared_ptr<Template>& source, const glm::vec3& position = {},
                      const glm::quat& rotation = glm::quat(1, 0, 0, 0), Object* parent = nullptr);
  // Loads the template by resource path; null (with a log line) when there is none.
  Object* Instantiate(std::string_view resourcePath, const glm::vec3& position = {},
                      const glm::quat& rotation = glm::quat(1, 0, 0, 0), Object* parent = nullptr);
  class ConstructionScope {
   public:
    explicit ConstructionScope(Scene& scene) : scene_(scene) { ++scene_.constructing_; }
    ~ConstructionScope() { scene_.EndConstruction(); }
    ConstructionScope(const ConstructionScope&) = delete;
    ConstructionScope& operator=(const ConstructionScope&) = delete;

   private:
    Scene& scene_;
  };

  // --- destruction, at the end of the frame. The object lets go of its assets at once.
  void Destroy(Object& object);
  void Destroy(Component& component);

  // --- lookups (inactive objects included unless said otherwise)
  // "a/b/c": the first object in hierarchy order named c whose ancestors, read upward,
  // contain b and then a.
  Object* Find(std::string_view path) const;
  Object* FindWithTag(std::string_view tag) const;  // active objects only
  std::vector<Object*> FindAllWithTag(std::string_view tag) const;
  template <typename T>
  T* FindObjectOfType(bool includeInactive = false) const;
  template <typename T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
  Component* FindComponent(std::string_view typeName, bool includeInactive = true) const;
  // Every live object in hierarchy order (depth first, roots in order).
  std::vector<Object*> AllObjects() const;
  const std::vector<Object*>& Roots() const { return roots_; }
  std::size_t ObjectCount() const { return objects_.size(); }

  // --- per-scene systems, created on first use
  template <typename T>
  T& System() {
    auto& slot = systems_[std::type_index(typeid(T))];
    if (!slot) {
      slot = std::make_unique<T>(*this);
      systemOrder_.push_back(slot.get());
    }
    return static_cast<T&>(*slot);
  }
  template <typename T>
  T* FindSystem() const {
    auto it = systems_.find(std::type_index(typeid(T)));
    return it == systems_.end() ? nullptr : static_cast<T*>(it->second.get());
  }

  // --- frame loop phases (called by the engine)
  void RunStarts();
  void RunFixedStep(float dt);
  void RunUpdate(float dt);
  void RunLateUpdate(float dt);
  void RunEndOfFrame();
  void FlushDestroyed();
  void BroadcastApplicationPause(bool paused);
  void BroadcastApplicationQuit();

 private:
  friend class Object;
  friend class Component;
  friend class Transform;

  void Register(Component& component);
  void Activate(Component& component);    // Awake if due, then OnEnable
  void Deactivate(Component& component);  // OnDisable if OnEnable ran
  void EndConstruction();
  void AddRoot(Object& object);
  void RemoveRoot(Object& object);
  void MarkForDestruction(Object& object);
  void DestroyNow(Component& component);
  void AdoptRoot(std::unique_ptr<Object> object);  // moving objects between scenes
  std::unique_ptr<Object> ReleaseRoot(Object& object);
  // Calls `fn` on each live behaviour; `hook` (a Component kIdle bit, or 0) names the
  // per-frame hook it calls, so one found idle is passed over without touching it.
  template <typename Fn>
  void ForEachBehaviour(unsigned char hook, Fn fn);
  template <typename Fn>
  void Visit(std::size_t index, std::size_t count, unsigned char hook, Fn& fn);
  // The indices of the enabled behaviours not found idle on `hook`, as the list is now.
  const std::vector<std::uint32_t>& Due(unsigned char hook);

  Engine& engine_;
  std::string name_;
  int buildIndex_;
  std::vector<std::unique_ptr<Object>> objects_;  // creation order
  std::vector<Object*> roots_;                    // hierarchy order
  struct Behaviour {
    Component* component;
    unsigned char idle;  // the component's kIdle hooks, as seen so far
  };
  std::vector<Behaviour> behaviours_;  // creation order
  struct DueList {
    std::uint64_t layout = ~0ull;
    std::vector<std::uint32_t> indices;
  };
  std::array<DueList, 3> due_;     // per kIdle hook bit
  std::uint64_t layout_ = 0;       // counts changes to behaviours_ (entries, idle, enabled)
  std::uint64_t erasures_ = 0;     // counts removals from behaviours_ (indices shift)
  std::uint64_t activations_ = 0;  // counts behaviours enabled
  bool startsPending_ = false;     // a behaviour may be due its Start
  std::vector<Component*> pendingActivation_;
  std::vector<Object*> destroyObjects_;
  std::vector<Component*> destroyComponents_;
  int constructing_ = 0;
  bool unloading_ = false;
  RoutineScheduler routines_;
  std::unordered_map<std::type_index, std::unique_ptr<SceneSystem>> systems_;
  std::vector<SceneSystem*> systemOrder_;
};

template <typename T>
T* Scene::FindObjectOfType(bool includeInactive) const {
  for (Object* o : AllObjects()) {
    if (!includeInactive && !o->ActiveInHierarchy()) continue;
    if (T* t = o->GetComponent<T>()) return t;
  }
  return nullptr;
}

template <typename T>
std::vector<T*> Scene::FindObjectsOfType(bool includeInactive) const {
  std::vector<T*> out;
  for (Object* o : AllObjects()) {
    if (!includeInactive && !o->ActiveInHierarchy()) continue;
    for (T* t : o->GetComponents<T>()) out.push_back(t);
  }
  return out;
}

}  // namespace gh
