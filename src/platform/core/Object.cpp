/*
 * Implements the parts of a scene object that depend on its scene: activity changes, attaching
 * components and the move to the persistent scene. The object owns its components, but the scene
 * decides when their callbacks run, so Attach and PropagateActivity hand them to its Activate and
 * Deactivate. Whether an object is active is worked out on demand by walking up the parents.
 */
#include "platform/core/Object.h"

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"

namespace gh {

Object::Object(Scene& scene, std::string name)
    : scene_(&scene), name_(std::move(name)), transform_(*this) {}

Object::~Object() = default;

void Object::SetLayerRecursively(int layer) {
  layer_ = layer;
  for (Transform* child : transform_.Children()) child->GetObject().SetLayerRecursively(layer);
}

bool Object::ActiveInHierarchy() const {
  for (const Object* o = this; o; o = o->Parent())
    if (!o->activeSelf_) return false;
  return true;
}

void Object::SetActive(bool active) {
  if (activeSelf_ == active) return;
  const bool was = ActiveInHierarchy();
  activeSelf_ = active;
  const bool now = ActiveInHierarchy();
  // Callbacks follow the whole parent chain, not the flag alone: under an inactive parent, was and
  // now are both false and nothing is propagated.
  if (was != now) PropagateActivity(now);
}

void Object::PropagateActivity(bool nowActive) {
  // Snapshot: a callback may add components or children.
  std::vector<Component*> comps;
  comps.reserve(components_.size());
  for (const auto& c : components_) comps.push_back(c.get());
  for (Component* c : comps) {
    if (c->destroyed_) continue;
    if (nowActive) {
      scene_->Activate(*c);
    } else {
      scene_->Deactivate(*c);
    }
  }
  const std::vector<Transform*> children = transform_.Children();
  for (Transform* child : children) {
    Object& o = child->GetObject();
    // A child switched off by its own flag was inactive before and stays so, which spares its
    // whole subtree.
    if (o.activeSelf_) o.PropagateActivity(nowActive);
  }
}

Object* Object::Parent() const {
  return transform_.Parent() ? &transform_.Parent()->GetObject() : nullptr;
}

void Object::DontDestroyOnLoad() {
  Scene& persistent = scene_->GetEngine().PersistentScene();
  if (scene_ == &persistent) return;
  if (Parent()) {
    // Scenes exchange whole trees, so a call on a child moves everything from its topmost ancestor
    // down.
    transform_.Root().GetObject().DontDestroyOnLoad();
    return;
  }
  persistent.AdoptRoot(scene_->ReleaseRoot(*this));
}

Component* Object::FindComponent(std::string_view typeName) const {
  for (const auto& c : components_)
    if (!c->destroyed_ && c->TypeName() == typeName) return c.get();
  return nullptr;
}

void Object::HoldAsset(std::shared_ptr<Asset> asset) {
  if (asset && !marked_) assets_.push_back(std::move(asset));
}

void Object::Attach(std::unique_ptr<Component> component) {
  Component& c = *component;
  // Activate reads object_, so the owner is set before the component reaches the scene.
  c.object_ = this;
  components_.push_back(std::move(component));
  scene_->Register(c);
  if (ActiveInHierarchy()) scene_->Activate(c);
}

bool Object::IsDying(const Component& c) {
  return c.destroyed_;
}

}  // namespace gh
