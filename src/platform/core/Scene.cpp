/*
 * Keeps a scene's objects and components alive, drives their callbacks and frees them. objects_
 * owns the objects, while roots_ and the transforms' child links describe the hierarchy with plain
 * pointers. Components enter through Register, wake through Activate or, in a batch, when a
 * construction scope closes, and are then called from the per-frame passes over behaviours_.
 * Destroy only queues work; FlushDestroyed later runs the final callbacks and frees the memory.
 * The counters layout_, erasures_ and activations_ tell the cached index lists and any running
 * pass that behaviours_ has changed, so code that alters that list or a component's enabled state
 * must bump them.
 */
#include "platform/core/Scene.h"

#include <algorithm>
#include <bit>
#include <unordered_set>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"

namespace gh {
namespace {

// The objects from `starts` down, depth first in hierarchy order (parents before children).
std::vector<Object*> DepthFirst(std::vector<Object*> starts) {
  std::vector<Object*> out;
  // Starts and children are pushed in reverse because the stack pops from the back. With roots A
  // and D, and B and C under A, the stack begins as D, A; popping A pushes C, then B, which gives
  // A, B, C, D.
  std::vector<Object*> stack(starts.rbegin(), starts.rend());
  while (!stack.empty()) {
    Object* o = stack.back();
    stack.pop_back();
    out.push_back(o);
    const auto& children = o->GetTransform().Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
      stack.push_back(&(*it)->GetObject());
  }
  return out;
}

}  // namespace

Scene::Scene(Engine& engine, std::string name, int buildIndex)
    : engine_(engine), name_(std::move(name)), buildIndex_(buildIndex), routines_(engine) {}

// Each stage finishes for all components before the next begins, so OnDisable runs while no
// component has yet had its OnDestroy from this unload. Components already destroyed are skipped,
// and one that never woke gets no OnDestroy.
Scene::~Scene() {
  unloading_ = true;
  // Routines end first: none may run into a half-unloaded scene.
  for (const Behaviour& b : behaviours_) routines_.StopAll(*b.component);
  for (const Behaviour& b : behaviours_)
    if (!b.component->destroyed_) Deactivate(*b.component);
  for (const Behaviour& b : behaviours_) {
    Component* c = b.component;
    if (c->destroyed_) continue;
    c->destroyed_ = true;
    if (c->awoken_) c->OnDestroy();
    c->lifetime_.End();
  }
  for (auto& o : objects_) o->lifetime_.End();
  behaviours_.clear();
  roots_.clear();
  objects_.clear();  // systems outlive the components that used them
  systemOrder_.clear();
  systems_.clear();
}

Object& Scene::CreateObject(std::string name, Object* parent) {
  auto owned = std::make_unique<Object>(*this, std::move(name));
  Object& o = *owned;
  objects_.push_back(std::move(owned));
  // A parent from another scene is ignored and the new object becomes a root here, since a
  // hierarchy must not span two scenes.
  if (parent && &parent->GetScene() == this) {
    o.transform_.parent_ = &parent->transform_;
    parent->transform_.children_.push_back(&o.transform_);
  } else {
    roots_.push_back(&o);
  }
  return o;
}

Object& Scene::Instantiate(const std::shared_ptr<Template>& source, const glm::vec3& position,
                           const glm::quat& rotation, Object* parent) {
  // The scope closes after the return value is formed, so Awake and OnEnable already see the final
  // name, position and rotation. A null source still yields an object, an empty one named
  // "Object".
  ConstructionScope scope(*this);
  Object& root = CreateObject(source ? source->Name() : std::string("Object"), parent);
  if (source) {
    root.HoldAsset(source);
    source->Build(root);
    root.SetName(source->Name());  // a spawn bears its template's name, whatever the builder did
  }
  root.GetTransform().SetPosition(position);
  root.GetTransform().SetRotation(rotation);
  return root;
}

Object* Scene::Instantiate(std::string_view resourcePath, const glm::vec3& position,
                           const glm::quat& rotation, Object* parent) {
  auto source = engine_.GetResources().Load<Template>(resourcePath);
  // Load casts to Template, so this is also null when the path names an asset of another type.
  if (!source) {
    Log::Error("cannot spawn '", resourcePath, "': no such template");
    return nullptr;
  }
  return &Instantiate(source, position, rotation, parent);
}

void Scene::Register(Component& component) {
  // An idle value of 0 means no hook is known to be idle yet; Visit copies the component's own
  // flags in after its first call.
  behaviours_.push_back({&component, 0});  // creation order is the order of every per-frame call
  ++layout_;
  startsPending_ = true;
}

// Awake runs once in a component's life, OnEnable once per activation. If the object is inactive
// nothing happens, and Awake stays due until a later call.
void Scene::Activate(Component& c) {
  if (constructing_ > 0) {
    if (std::find(pendingActivation_.begin(), pendingActivation_.end(), &c) ==
        pendingActivation_.end())
      pendingActivation_.push_back(&c);
    return;
  }
  if (c.destroyed_ || !c.object_->ActiveInHierarchy()) return;
  if (!c.awoken_) {
    c.awoken_ = true;
    c.Awake();
  }
  // The conditions are tested again because Awake may have disabled or destroyed the component,
  // deactivated its object, or already led to a nested Activate. Setting enabledCalled_ before
  // OnEnable stops a re-entrant call from enabling twice.
  if (c.enabled_ && !c.enabledCalled_ && !c.destroyed_ && c.object_->ActiveInHierarchy()) {
    c.enabledCalled_ = true;
    ++layout_;
    ++activations_;
    startsPending_ = true;
    c.OnEnable();
  }
}

void Scene::Deactivate(Component& c) {
  // A component switched off during construction must not be woken when the scope closes, unless
  // Activate queues it again.
  if (constructing_ > 0) std::erase(pendingActivation_, &c);
  if (!c.enabledCalled_) return;
  c.enabledCalled_ = false;
  ++layout_;
  c.OnDisable();
}

void Scene::EndConstruction() {
  // Scopes nest: a builder that spawns another template takes the count from 1 to 2 and back to 1,
  // and only the outermost close, reaching 0, wakes anything.
  if (--constructing_ > 0) return;
  // Every component of the finished construction wakes before any is enabled.
  std::vector<Component*> pending;
  // The list is taken out first because an Awake below may open a scope of its own, which fills
  // and drains pendingActivation_ while this loop runs.
  pending.swap(pendingActivation_);
  for (Component* c : pending) {
    if (!c->destroyed_ && !c->awoken_ && c->object_->ActiveInHierarchy()) {
      c->awoken_ = true;
      c->Awake();
    }
  }
  for (Component* c : pending) Activate(*c);
}

void Scene::AddRoot(Object& object) {
  if (std::find(roots_.begin(), roots_.end(), &object) == roots_.end()) roots_.push_back(&object);
}

void Scene::RemoveRoot(Object& object) {
  std::erase(roots_, &object);
}

// --- destruction

void Scene::Destroy(Object& object) {
  // The mark covers the whole subtree, so destroying an object twice, or a child after its parent,
  // queues nothing more.
  if (object.marked_) return;
  MarkForDestruction(object);
  destroyObjects_.push_back(&object);
}

void Scene::MarkForDestruction(Object& object) {
  object.marked_ = true;
  object.assets_.clear();  // released assets can be unloaded this very frame
  for (Transform* child : object.transform_.Children()) MarkForDestruction(child->GetObject());
}

void Scene::Destroy(Component& component) {
  if (std::find(destroyComponents_.begin(), destroyComponents_.end(), &component) ==
      destroyComponents_.end())
    destroyComponents_.push_back(&component);
}

// Safe to repeat, as destroyed_ is set before OnDestroy and checked on entry. The lifetime ends
// last, after OnDisable and OnDestroy have run.
void Scene::DestroyNow(Component& c) {
  if (c.destroyed_) return;
  routines_.StopAll(c);
  Deactivate(c);
  c.destroyed_ = true;
  if (c.awoken_) c.OnDestroy();
  c.lifetime_.End();
}

void Scene::FlushDestroyed() {
  // Callbacks run below may call Destroy again. The queues are swapped out before use, so such
  // requests land in fresh lists and are handled by another round.
  while (!destroyComponents_.empty() || !destroyObjects_.empty()) {
    std::vector<Component*> comps;
    comps.swap(destroyComponents_);
    std::unordered_set<Component*> gone;
    for (Component* c : comps) {
      DestroyNow(*c);
      gone.insert(c);
    }
    std::vector<Object*> objs;
    objs.swap(destroyObjects_);
    std::unordered_set<Object*> deadObjects;
    for (Object* root : objs) {
      // An object queued on its own may since have been moved under one that was handled earlier
      // in this round.
      if (deadObjects.count(root)) continue;
      // The whole subtree goes: disable everything, then OnDestroy, children first.
      const std::vector<Object*> subtree = DepthFirst({root});
      for (Object* o : subtree)
        for (auto& c : o->components_) {
          routines_.StopAll(*c);
          Deactivate(*c);
        }
      for (auto it = subtree.rbegin(); it != subtree.rend(); ++it)
        for (auto& c : (*it)->components_) {
          DestroyNow(*c);
          gone.insert(c.get());
        }
      root->transform_.DetachFromParent();
      for (Object* o : subtree) {
        o->lifetime_.End();
        deadObjects.insert(o);
      }
    }
    // Removing components that were destroyed on their own.
    for (auto& o : objects_) {
      if (comps.empty()) break;
      if (deadObjects.count(o.get())) continue;
      std::erase_if(o->components_, [&](const std::unique_ptr<Component>& c) {
        return gone.count(c.get()) && !deadObjects.count(c->object_);
      });
    }
    // Components erased just above are already freed, so these filters compare addresses and must
    // not dereference. objects_ comes last because erasing from it frees the dead objects.
    std::erase_if(behaviours_, [&](const Behaviour& b) { return gone.count(b.component) > 0; });
    ++layout_;
    ++erasures_;
    startsPending_ = true;  // a pass of starts running now has skipped past the gaps
    std::erase_if(pendingActivation_, [&](Component* c) { return gone.count(c) > 0; });
    std::erase_if(roots_, [&](Object* o) { return deadObjects.count(o) > 0; });
    std::erase_if(objects_,
                  [&](const std::unique_ptr<Object>& o) { return deadObjects.count(o.get()) > 0; });
  }
}

// --- moving between scenes

std::unique_ptr<Object> Scene::ReleaseRoot(Object& object) {
  // Works for any object the scene owns, not just roots: AdoptRoot uses it for children too, where
  // RemoveRoot finds nothing to erase.
  auto it = std::find_if(objects_.begin(), objects_.end(),
                         [&](const auto& o) { return o.get() == &object; });
  if (it == objects_.end()) return nullptr;
  std::unique_ptr<Object> owned = std::move(*it);
  objects_.erase(it);
  RemoveRoot(object);
  return owned;
}

void Scene::AdoptRoot(std::unique_ptr<Object> root) {
  if (!root) return;
  // The root's scene_ must still name the old scene here, since its components and routines are
  // fetched from there; it is switched only in the last loop.
  Scene& from = *root->scene_;
  // Every object of the subtree moves; children are owned by the scene list as well.
  const std::vector<Object*> subtree = DepthFirst({root.get()});
  roots_.push_back(root.get());
  objects_.push_back(std::move(root));
  for (std::size_t i = 1; i < subtree.size(); ++i) {
    if (auto owned = from.ReleaseRoot(*subtree[i])) objects_.push_back(std::move(owned));
  }
  for (Object* o : subtree) {
    o->scene_ = this;
    for (auto& c : o->components_) {
      std::erase_if(from.behaviours_, [&](const Behaviour& b) { return b.component == c.get(); });
      // The component joins the end of this scene's call order. It gets no OnDisable or OnEnable
      // for the move, and started_ is kept, so Start does not run a second time.
      behaviours_.push_back({c.get(), 0});
      ++layout_;
      ++from.layout_;
      ++from.erasures_;
      startsPending_ = true;
      from.startsPending_ = true;  // its pass, if running, has moved on past a gap
      from.routines_.MoveTo(routines_, *c);
    }
  }
}

// --- lookups

std::vector<Object*> Scene::AllObjects() const {
  // Each call walks the whole hierarchy and returns a snapshot, so callers may reparent objects
  // while looping over it.
  return DepthFirst(roots_);
}

Object* Scene::Find(std::string_view path) const {
  std::vector<std::string_view> parts;
  for (std::size_t start = 0;;) {
    const std::size_t slash = path.find('/', start);
    parts.push_back(path.substr(
        start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  if (parts.empty() || parts.back().empty()) return nullptr;
  for (Object* o : AllObjects()) {
    if (o->Name() != parts.back()) continue;
    // For "a/b/c" want starts at 2. With c under b under x under a, b lowers it to 1, x is passed
    // over and a lowers it to 0, so gaps between segments are allowed.
    std::size_t want = parts.size() - 1;  // segments still to meet, read upward
    for (Object* a = o->Parent(); a && want > 0; a = a->Parent())
      if (a->Name() == parts[want - 1]) --want;
    if (want == 0) return o;
  }
  return nullptr;
}

Object* Scene::FindWithTag(std::string_view tag) const {
  for (Object* o : AllObjects())
    if (o->Tag() == tag && o->ActiveInHierarchy() && !o->marked_) return o;
  return nullptr;
}

std::vector<Object*> Scene::FindAllWithTag(std::string_view tag) const {
  std::vector<Object*> out;
  for (Object* o : AllObjects())
    if (o->Tag() == tag && o->ActiveInHierarchy() && !o->marked_) out.push_back(o);
  return out;
}

Component* Scene::FindComponent(std::string_view typeName, bool includeInactive) const {
  for (Object* o : AllObjects()) {
    if (!includeInactive && !o->ActiveInHierarchy()) continue;
    if (Component* c = o->FindComponent(typeName)) return c;
  }
  return nullptr;
}

// --- frame phases

template <typename Fn>
void Scene::ForEachBehaviour(unsigned char hook, Fn fn) {
  // Components added during the pass wait for the next frame.
  const std::size_t count = behaviours_.size();
  std::size_t i = 0;
  if (hook) {
    // Only the enabled components due this hook, as long as none leaves the list or is
    // enabled; after that the pass goes on over the whole list as it then is, from the one
    // after the last visited.
    const std::vector<std::uint32_t>& due = Due(hook);
    const std::uint64_t erasures = erasures_, activations = activations_;
    const auto moved = [&] { return erasures_ != erasures || activations_ != activations; };
    for (std::size_t k = 0; k < due.size(); ++k) {
      Visit(due[k], count, hook, fn);
      if (moved()) {
        // If the due indices are 2, 5 and 9 and the call on 5 enables a component at 7, the pass
        // goes on from 6 and reaches 7 in this same frame; one enabled at 3 waits for the next.
        i = due[k] + 1;
        break;
      }
    }
    // Disabling alone does not force the full walk, because Visit checks enabledCalled_ again
    // before each call.
    if (!moved()) return;
  }
  for (; i < count && i < behaviours_.size(); ++i) Visit(i, count, hook, fn);
}

template <typename Fn>
void Scene::Visit(std::size_t i, std::size_t count, unsigned char hook, Fn& fn) {
  if (i >= count || i >= behaviours_.size() || (behaviours_[i].idle & hook)) return;
  Component* c = behaviours_[i].component;
  if (c->destroyed_ || !c->enabledCalled_) return;
  fn(*c);
  // The hook may have moved the list (a component destroyed or moved to another scene).
  if (i < behaviours_.size() && behaviours_[i].component == c &&
      behaviours_[i].idle != c->idleHooks_) {
    // Bumping layout_ makes Due rebuild its lists, which then leave this component out of the
    // hooks it reports as idle.
    behaviours_[i].idle = c->idleHooks_;
    ++layout_;
  }
}

const std::vector<std::uint32_t>& Scene::Due(unsigned char hook) {
  // The hook must be a single bit, since its position picks the slot: a value of 4 gives slot 2,
  // the last of the three. A new list holds the layout ~0, so its first use builds it.
  DueList& list = due_[std::countr_zero(hook)];
  if (list.layout != layout_) {
    list.indices.clear();
    for (std::size_t i = 0; i < behaviours_.size(); ++i) {
      const Behaviour& b = behaviours_[i];
      if (!(b.idle & hook) && b.component->enabledCalled_ && !b.component->destroyed_)
        list.indices.push_back(static_cast<std::uint32_t>(i));
    }
    list.layout = layout_;
  }
  return list.indices;
}

void Scene::RunStarts() {
  // Only a component that was added or enabled since the last pass can be due a start.
  if (!startsPending_) return;
  // Cleared before the loop, so a component added or enabled by some Start sets it again and is
  // picked up by the next pass if this one misses it.
  startsPending_ = false;
  const std::size_t count = behaviours_.size();
  for (std::size_t i = 0; i < count && i < behaviours_.size(); ++i) {
    Component* c = behaviours_[i].component;
    if (c->started_ || c->destroyed_ || !c->enabledCalled_) continue;
    c->started_ = true;
    c->Start();
  }
}

void Scene::RunFixedStep(float dt) {
  ForEachBehaviour(Component::kIdleFixedUpdate, [](Component& c) {
    if (c.started_) c.FixedUpdate();
  });
  // Indexing with a fresh size each time matters because a step may create a system, which can
  // reallocate systemOrder_; the new system is then stepped in this same pass.
  for (std::size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->FixedStep(dt);
  routines_.ResumeAfterFixedStep();
}

void Scene::RunUpdate(float dt) {
  ForEachBehaviour(Component::kIdleUpdate, [](Component& c) {
    // A component enabled after this frame's starts is held back here, so Update never comes
    // before its Start.
    if (c.started_) c.Update();
  });
  for (std::size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->Update(dt);
}

void Scene::RunLateUpdate(float dt) {
  ForEachBehaviour(Component::kIdleLateUpdate, [](Component& c) {
    if (c.started_) c.LateUpdate();
  });
  for (std::size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->LateUpdate(dt);
}

void Scene::RunEndOfFrame() {
  routines_.ResumeAtEndOfFrame();
}

void Scene::BroadcastApplicationPause(bool paused) {
  // Hook 0 bypasses the idle filter and the due lists, and started_ is not tested, so enabled
  // components hear this even before their Start.
  ForEachBehaviour(0, [paused](Component& c) { c.OnApplicationPause(paused); });
}

void Scene::BroadcastApplicationQuit() {
  ForEachBehaviour(0, [](Component& c) { c.OnApplicationQuit(); });
}

}  // namespace gh
