// A scene object: name, tag, layer, active flag, a transform in the hierarchy and the
// components it owns. Created and destroyed through its Scene; observed through Ref<Object>.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeRegistry.h"

namespace gh {

class Asset;
class Component;
class Scene;

class Object {
 public:
  Object(Scene& scene, std::string name);
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  ~Object();

  // --- identity
  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int Layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }
  // Sets the layer of this object and every descendant.
  void SetLayerRecursively(int layer);

  // --- activity
  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const;
  // Switching off disables the components below (OnDisable); their routines go on.
  void SetActive(bool active);

  // --- hierarchy and scene
  Transform& GetTransform() { return transform_; }
  const Transform& GetTransform() const { return transform_; }
  Scene& GetScene() const { return *scene_; }
  Object* Parent() const;
  // Moves this root object (and its children) to the scene that survives scene loads.
  void DontDestroyOnLoad();

  // --- components (owned here)
  template <typename T, typename... Args>
  T& AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    static const bool registered = (TypeRegistry::Global().Ensure<T>(), true);
    (void)registered;
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    Attach(std::move(owned));
    return ref;
  }
  template <typename T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (auto* t = As<T>(c.get()); t && !IsDying(*c)) return t;
    return nullptr;
  }
  template <typename T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (auto* t = As<T>(c.get()); t && !IsDying(*c)) out.push_back(t);
    return out;
  }
  template <typename T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <typename T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <typename T>
  T* GetComponentInParent() const;
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }
  Component* FindComponent(std::string_view typeName) const;

  // --- assets this object keeps loaded (dropped when it is marked for destruction)
  void HoldAsset(std::shared_ptr<Asset> asset);
  const std::vector<std::shared_ptr<Asset>>& HeldAssets() const { return assets_; }

  // --- lifetime
  bool IsMarkedForDestruction() const { return marked_; }
  const Lifetime& GetLifetime() const { return lifetime_; }

 private:
  friend class Scene;
  friend class Component;
  friend class Transform;

  void Attach(std::unique_ptr<Component> component);
  static bool IsDying(const Component& c);
  // `c` as a T, or null. A final component class matches on its exact type, which is much
  // cheaper than a dynamic_cast's walk of the class tree (these lookups run every frame).
  template <typename T, typename C>
  static T* As(C* c) {
    if constexpr (std::is_final_v<T> && std::is_base_of_v<C, T>)
      return typeid(*c) == typeid(T) ? static_cast<T*>(c) : nullptr;
    else
      return dynamic_cast<T*>(c);
  }
  // Runs OnEnable/OnDisable (and a first Awake) below this object after an activity change.
  void PropagateActivity(bool nowActive);

  Scene* scene_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool marked_ = false;
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
  std::vector<std::shared_ptr<Asset>> assets_;
  Lifetime lifetime_;
};

template <typename T>
T* Object::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !ActiveInHierarchy()) return nullptr;
  if (T* t = GetComponent<T>()) return t;
  for (Transform* child : transform_.Children())
    if (T* t = child->GetObject().GetComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <typename T>
std::vector<T*> Object::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  if (!includeInactive && !ActiveInHierarchy()) return out;
  for (T* t : GetComponents<T>()) out.push_back(t);
  for (Transform* child : transform_.Children())
    for (T* t : child->GetObject().GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
  return out;
}

template <typename T>
T* Object::GetComponentInParent() const {
  for (const Object* o = this; o; o = o->Parent())
    if (T* t = o->GetComponent<T>()) return t;
  return nullptr;
}

}  // namespace gh
