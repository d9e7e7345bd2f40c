// Bound operations and exposed fields of component classes, by name: scenes wire buttons
// through it (target, operation, fixed integer argument) and the automation driver calls
// and reads through it. Registered once per class from its static Reflect function.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/Ref.h"

namespace gh {

class Component;
class Engine;
class Object;

struct TypeInfo {
  using Method = std::function<void(Component&, std::optional<int>)>;
  using Getter = std::function<nlohmann::json(const Component*)>;  // null: no instance
  using ClassGetter = std::function<nlohmann::json(Engine&)>;
  std::string name;
  std::map<std::string, Method, std::less<>> methods;
  std::map<std::string, Getter, std::less<>> fields;
  std::map<std::string, ClassGetter, std::less<>> classValues;  // read from the engine
};

// JSON form of exposed values: numbers, strings, bools as they are; scene objects and
// components as their object's name (null when empty); lists element by element.
nlohmann::json ToFieldValue(const Object* object);
nlohmann::json ToFieldValue(const Component* component);
template <typename T>
nlohmann::json ToFieldValue(const Ref<T>& ref) {
  return ToFieldValue(ref.Get());
}
template <typename T>
requires(std::is_arithmetic_v<T> || std::is_enum_v<T> ||
         std::is_convertible_v<const T&, std::string_view>) nlohmann::json
    ToFieldValue(const T& value) {
  if constexpr (std::is_enum_v<T>) {
    return static_cast<std::underlying_type_t<T>>(value);
  } else if constexpr (std::is_arithmetic_v<T>) {
    return value;
  } else {
    return std::string(std::string_view(value));
  }
}
template <typename T>
nlohmann::json ToFieldValue(const std::vector<T>& list) {
  nlohmann::json out = nlohmann::json::array();
  for (const auto& item : list) out.push_back(ToFieldValue(item));
  return out;
}
template <typename T>
requires(std::is_base_of_v<Component, T> && !std::is_same_v<T, Component>) nlohmann::json
    ToFieldValue(const T* component) {
  return ToFieldValue(static_cast<const Component*>(component));
}

template <typename T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  TypeBuilder& Method(std::string name, void (T::*fn)()) {
    info_.methods[std::move(name)] = [fn](Component& c, std::optional<int>) {
      (static_cast<T&>(c).*fn)();
    };
    return *this;
  }
  TypeBuilder& Method(std::string name, void (T::*fn)(int)) {
    info_.methods[std::move(name)] = [fn](Component& c, std::optional<int> arg) {
      (static_cast<T&>(c).*fn)(arg.value_or(0));
    };
    return *this;
  }
  template <typename V>
  requires(!std::is_function_v<V>) TypeBuilder& Field(std::string name, V T::*member) {
    info_.fields[std::move(name)] = [member](const Component* c) -> nlohmann::json {
      if (!c) return nullptr;
      return ToFieldValue(static_cast<const T*>(c)->*member);
    };
    return *this;
  }
  // A value read through a const accessor, one line per field; null without an instance.
  template <typename R>
  TypeBuilder& Field(std::string name, R (T::*accessor)() const) {
    info_.fields[std::move(name)] = [accessor](const Component* c) -> nlohmann::json {
      if (!c) return nullptr;
      return ToFieldValue((static_cast<const T*>(c)->*accessor)());
    };
    return *this;
  }
  // A computed or class-level value; `component` is null when no instance is at hand.
  TypeBuilder& Getter(std::string name, std::function<nlohmann::json(const T*)> get) {
    info_.fields[std::move(name)] = [get = std::move(get)](const Component* c) {
      return get(static_cast<const T*>(c));
    };
    return *this;
  }
  // A class-level value (the class's `Instance`, a run switch): read from the engine, not
  // from an instance.
  TypeBuilder& ClassValue(std::string name, TypeInfo::ClassGetter get) {
    info_.classValues[std::move(name)] = std::move(get);
    return *this;
  }

 private:
  TypeInfo& info_;
};

class TypeRegistry {
 public:
  // Type metadata is the same for every engine in the process.
  static TypeRegistry& Global();

  template <typename T>
  const TypeInfo& Ensure() {
    if (TypeInfo* existing = FindMutable(T::kTypeName)) return *existing;
    TypeInfo& info = Create(T::kTypeName);
    if constexpr (requires(TypeBuilder<T> & b) { T::Reflect(b); }) {
      TypeBuilder<T> builder(info);
      T::Reflect(builder);
    }
    return info;
  }
  const TypeInfo* Find(std::string_view name) const;

 private:
  TypeInfo* FindMutable(std::string_view name);
  TypeInfo& Create(std::string_view name);
  std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> types_;
};

}  // namespace gh
