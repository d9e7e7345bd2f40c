/*
 * Backs the by-name lookup of component types and turns object references into JSON names. Ensure
 * creates an entry on first use, and later calls find it again.
 */
#include "platform/core/TypeRegistry.h"

#include "platform/core/Component.h"

namespace gh {

nlohmann::json ToFieldValue(const Object* object) {
  if (!object) return nullptr;
  return object->Name();
}

nlohmann::json ToFieldValue(const Component* component) {
  if (!component || component->IsDestroyed()) return nullptr;
  return component->GetObject().Name();
}

TypeRegistry& TypeRegistry::Global() {
  static TypeRegistry registry;
  return registry;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
  auto it = types_.find(name);
  return it == types_.end() ? nullptr : it->second.get();
}

TypeInfo* TypeRegistry::FindMutable(std::string_view name) {
  auto it = types_.find(name);
  return it == types_.end() ? nullptr : it->second.get();
}

// Ensure calls this only after FindMutable found nothing, since emplace keeps an existing entry.
// The reference stays valid as the map grows because the TypeInfo lives on the heap.
TypeInfo& TypeRegistry::Create(std::string_view name) {
  auto info = std::make_unique<TypeInfo>();
  info->name = std::string(name);
  TypeInfo& ref = *info;
  types_.emplace(std::string(name), std::move(info));
  return ref;
}

}  // namespace gh
