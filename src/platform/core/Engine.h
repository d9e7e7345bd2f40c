// The engine: clock, build list and active scene, the scene that survives loads,
// resources, services, the random source, the running platform, web addresses, and the
// frame loop that calls every component in a fixed order.
//
// Frame order: pending scene load; Start of new components; fixed steps owed by the
// scaled clock (FixedUpdate, scene systems' physics hook, WaitFixedStep routines);
// Start again; Update; services' Update; routines (NextFrame, WaitSeconds, WaitUntil);
// LateUpdate; Render; end-of-frame routines; destruction of what was destroyed.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/EngineService.h"
#include "platform/core/Event.h"
#include "platform/core/Platform.h"
#include "platform/core/Random.h"
#include "platform/core/Resources.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"

namespace gh {

using SceneBuilder = std::function<void(Scene&)>;

struct EngineOptions {
  RuntimePlatform platform = RuntimePlatform::Desktop;
  std::uint64_t seed = 1;
};

class Engine {
 public:
  explicit Engine(EngineOptions options = {});
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;
  ~Engine();

  Time& GetTime() { return time_; }
  const Time& GetTime() const { return time_; }
  Random& GetRandom() { return random_; }
  Resources& GetResources() { return resources_; }
  RuntimePlatform Platform() const { return platform_; }
  void SetPlatform(RuntimePlatform platform) { platform_ = platform; }

  // --- build list and scenes
  void AddScene(std::string name, SceneBuilder builder);  // appended at the next position
  int SceneCount() const { return static_cast<int>(buildList_.size()); }
  std::optional<int> SceneIndex(std::string_view name) const;
  const std::string& SceneName(int index) const { return buildList_.at(index).name; }
  // Replaces the active scene at the start of the next frame (at once if there is none).
  // Unknown names or positions log an error and change nothing.
  bool LoadScene(std::string_view name);
  bool LoadScene(int index);
  bool SceneLoadPending() const { return pendingLoad_.has_value(); }
  Scene* ActiveScene() const { return active_.get(); }
  Scene& PersistentScene() { return *persistent_; }
  // Lookups over every loaded scene: the active one first, then the persistent one.
  Object* FindObject(std::string_view path) const;
  Component* FindComponent(std::string_view typeName) const;
  Event<Scene&> sceneLoaded;

  // --- the frame loop
  void Frame(double unscaledSeconds);

  // --- app lifecycle (a phone pauses an app in the background and before it ends it)
  void SetApplicationPaused(bool paused);
  bool ApplicationPaused() const { return paused_; }
  void Quit();
  bool QuitRequested() const { return quitRequested_; }

  // --- web addresses: recorded, and handed to the opener the window sets
  void OpenURL(std::string url);
  const std::vector<std::string>& OpenedURLs() const { return openedUrls_; }
  void SetURLOpener(std::function<void(const std::string&)> opener) {
    urlOpener_ = std::move(opener);
  }

  // --- services: the app (or a test's fixture) registers every service at start, before
  // the first scene; hooks run in registration order. Code reaches a service with
  // Require (it must be there) or Find (it may be absent: teardown, offline, a bare test).
  // Any class can be a service; those derived from EngineService get the frame hooks.
  // Setting a service of a type already set replaces (and destroys) the old one.
  template <typename T>
  T& Set(std::unique_ptr<T> service) {
    T* raw = service.release();
    EngineService* hooks = nullptr;
    if constexpr (std::is_base_of_v<EngineService, T>) hooks = raw;
    Store(typeid(T), Service{raw, [](void* p) { delete static_cast<T*>(p); }, hooks});
    return *raw;
  }
  // Registers a T made from (engine, args...) when it takes the engine, else from (args...).
  template <typename T, typename... Args>
  T& Add(Args&&... args) {
    if constexpr (std::is_constructible_v<T, Engine&, Args...>) {
      return Set(std::make_unique<T>(*this, std::forward<Args>(args)...));
    } else {
      return Set(std::make_unique<T>(std::forward<Args>(args)...));
    }
  }
  template <typename T>
  T* Find() const {
    // One type's info is one object within a binary: pointers first, as names compare by
    // string (a strcmp for every service passed); by name only for a type not found so.
    const std::type_info& type = typeid(T);
    for (const Service& s : services_)
      if (s.info == &type) return static_cast<T*>(s.object);
    for (const Service& s : services_)
      if (s.type == std::type_index(type)) return static_cast<T*>(s.object);
    return nullptr;
  }
  // The registered T. A missing one is a wiring fault, never papered over: the error
  // names the type, then the process stops.
  template <typename T>
  T& Require() const {
    if (T* found = Find<T>()) return *found;
    MissingService(typeid(T).name());
  }

  // --- single instances: the scene component a class's `Instance` answers (the most
  // recently created one); empty once it is destroyed. One table per engine.
  template <typename T>
  void SetInstance(T* component) {
    instances_[std::type_index(typeid(T))].Reset(component);
  }
  template <typename T>
  T* Instance() const {
    const auto it = instances_.find(std::type_index(typeid(T)));
    return it == instances_.end() ? nullptr : static_cast<T*>(it->second.Get());
  }

 private:
  struct BuildEntry {
    std::string name;
    SceneBuilder builder;
  };
  struct Service {
    void* object;
    void (*destroy)(void*);
    EngineService* hooks;
    std::type_index type = std::type_index(typeid(void));
    const std::type_info* info = &typeid(void);
  };
  void Store(const std::type_info& type, Service service);
  void DestroyServices();
  [[noreturn]] void MissingService(const char* type) const;
  void PerformSceneLoad(int index);
  template <typename Fn>
  void ForEachScene(Fn fn);
  template <typename Fn>
  void ForEachService(Fn fn);

  EngineOptions options_;
  RuntimePlatform platform_;
  Time time_;
  Random random_;
  Resources resources_;
  std::vector<BuildEntry> buildList_;
  std::optional<int> pendingLoad_;
  std::vector<Service> services_;  // in the order they were set; hooks run in that order
  std::unordered_map<std::type_index, Ref<Component>> instances_;
  std::unique_ptr<Scene> persistent_;
  std::unique_ptr<Scene> active_;
  bool paused_ = false;
  bool quitRequested_ = false;
  std::vector<std::string> openedUrls_;
  std::function<void(const std::string&)> urlOpener_;
};

}  // namespace gh
