/*
 * Runs the frame loop and owns what it drives: a persistent scene, at most one active scene, and
 * the services. Scene loads go through a single pending index that Frame consumes before anything
 * else runs, so the active scene is not replaced halfway through a frame. Scene phases visit the
 * persistent scene first, while lookups try the active one first. Services hear of a scene before
 * it is destroyed and after it is built.
 */
#include "platform/core/Engine.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "platform/core/Log.h"

namespace gh {

Engine::Engine(EngineOptions options)
    : options_(options), platform_(options.platform), random_(options.seed) {
  // Position -1 lies outside the build list, and LoadScene rejects it.
  persistent_ = std::make_unique<Scene>(*this, "DontDestroyOnLoad", -1);
}

Engine::~Engine() {
  // Services must outlive both scenes: the hooks need the active scene intact, and components
  // being destroyed may still look services up.
  if (active_) ForEachService([this](EngineService& s) { s.SceneUnloading(*active_); });
  active_.reset();
  persistent_.reset();
  DestroyServices();
}

void Engine::DestroyServices() {
  while (!services_.empty()) {
    // Taken off the list before it is destroyed, so a lookup from its destructor no longer finds
    // it. Later services go first.
    Service s = services_.back();
    services_.pop_back();
    s.destroy(s.object);
  }
}

void Engine::Store(const std::type_info& type, Service service) {
  service.type = std::type_index(type);
  service.info = &type;
  for (Service& s : services_) {
    if (s.type == service.type) {
      s.destroy(s.object);
      // The replacement takes over the old slot, so its hooks keep their place in the order.
      s = service;
      return;
    }
  }
  services_.push_back(service);
}

void Engine::MissingService(const char* type) const {
  int status = 0;
  // __cxa_demangle allocates with malloc, hence std::free. On failure the raw type name is logged
  // instead.
  std::unique_ptr<char, void (*)(void*)> readable(
      abi::__cxa_demangle(type, nullptr, nullptr, &status), std::free);
  Log::Error("engine service ", status == 0 ? readable.get() : type,
             " is required but was not registered at start");
  std::abort();
}

void Engine::AddScene(std::string name, SceneBuilder builder) {
  buildList_.push_back({std::move(name), std::move(builder)});
}

std::optional<int> Engine::SceneIndex(std::string_view name) const {
  // With duplicate names, the lowest position wins.
  for (std::size_t i = 0; i < buildList_.size(); ++i)
    if (buildList_[i].name == name) return static_cast<int>(i);
  return std::nullopt;
}

bool Engine::LoadScene(std::string_view name) {
  const auto index = SceneIndex(name);
  if (!index) {
    Log::Error("scene '", name, "' is not in the build list");
    return false;
  }
  return LoadScene(*index);
}

bool Engine::LoadScene(int index) {
  if (index < 0 || index >= SceneCount()) {
    Log::Error("no scene at build position ", index);
    return false;
  }
  if (!active_) {
    PerformSceneLoad(index);
  } else {
    // A later request in the same frame overwrites an earlier one: asking for 2, then 5, loads
    // only 5.
    pendingLoad_ = index;
  }
  return true;
}

void Engine::PerformSceneLoad(int index) {
  // Cleared first, so that a request made by the builder or a hook during this load survives until
  // the next frame.
  pendingLoad_.reset();
  if (active_) {
    ForEachService([this](EngineService& s) { s.SceneUnloading(*active_); });
    active_.reset();
  }
  const BuildEntry& entry = buildList_.at(static_cast<std::size_t>(index));
  // Set before the builder runs, so lookups and LoadScene calls made while building already see an
  // active scene.
  active_ = std::make_unique<Scene>(*this, entry.name, index);
  {
    Scene::ConstructionScope scope(*active_);
    if (entry.builder) entry.builder(*active_);
  }
  Log::Info("scene loaded: ", entry.name);
  ForEachService([this](EngineService& s) { s.SceneLoaded(*active_); });
  sceneLoaded.Raise(*active_);
}

Object* Engine::FindObject(std::string_view path) const {
  Object* o = active_ ? active_->Find(path) : nullptr;
  return o ? o : persistent_->Find(path);
}

Component* Engine::FindComponent(std::string_view typeName) const {
  Component* c = active_ ? active_->FindComponent(typeName) : nullptr;
  return c ? c : persistent_->FindComponent(typeName);
}

template <typename Fn>
void Engine::ForEachService(Fn fn) {
  // By index: a hook may create another service, which grows the list.
  for (std::size_t i = 0; i < services_.size(); ++i)
    if (EngineService* hooks = services_[i].hooks) fn(*hooks);
}

template <typename Fn>
void Engine::ForEachScene(Fn fn) {
  fn(*persistent_);
  // Tested after the persistent scene has run: if its code loads the first scene, that scene joins
  // the same phase.
  if (active_) fn(*active_);
}

void Engine::Frame(double unscaledSeconds) {
  if (pendingLoad_) PerformSceneLoad(*pendingLoad_);
  const int steps = time_.BeginFrame(unscaledSeconds);
  const float dt = time_.DeltaTime();
  ForEachService([](EngineService& s) { s.BeginFrame(); });

  ForEachScene([](Scene& s) { s.RunStarts(); });
  for (int i = 0; i < steps; ++i) {
    time_.BeginFixedStep();
    ForEachScene([&](Scene& s) { s.RunFixedStep(time_.FixedDeltaTime()); });
    time_.EndFixedStep();
  }
  // Catches components created during the fixed steps, before their first Update.
  ForEachScene([](Scene& s) { s.RunStarts(); });
  ForEachScene([&](Scene& s) { s.RunUpdate(dt); });
  ForEachService([dt](EngineService& s) { s.Update(dt); });
  ForEachScene([](Scene& s) { s.Routines().ResumeAfterUpdate(); });
  ForEachScene([&](Scene& s) { s.RunLateUpdate(dt); });
  ForEachService([dt](EngineService& s) { s.LateUpdate(dt); });
  ForEachService([](EngineService& s) { s.Render(); });
  ForEachScene([](Scene& s) { s.RunEndOfFrame(); });
  ForEachScene([](Scene& s) { s.FlushDestroyed(); });
  ForEachService([](EngineService& s) { s.EndFrame(); });
}

void Engine::SetApplicationPaused(bool paused) {
  if (paused_ == paused) return;
  paused_ = paused;
  ForEachScene([paused](Scene& s) { s.BroadcastApplicationPause(paused); });
}

void Engine::Quit() {
  if (quitRequested_) return;
  // Set before the broadcast, so a handler calling Quit again returns at once.
  quitRequested_ = true;
  ForEachScene([](Scene& s) { s.BroadcastApplicationQuit(); });
}

void Engine::OpenURL(std::string url) {
  Log::Info("opening web address ", url);
  // Recorded even when no opener is set.
  openedUrls_.push_back(url);
  if (urlOpener_) urlOpener_(url);
}

}  // namespace gh
