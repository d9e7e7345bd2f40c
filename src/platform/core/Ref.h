// Weak references to engine-owned objects and components: they read as empty once the
// target is destroyed, so "if it still exists" is a null check.
#pragma once

#include <memory>

namespace gh {

// Owned by every object and component; weak references watch it.
class Lifetime {
 public:
  Lifetime() : token_(std::make_shared<char>(0)) {}
  Lifetime(const Lifetime&) = delete;
  Lifetime& operator=(const Lifetime&) = delete;

  // After this every reference to the owner reads empty.
  void End() { token_.reset(); }
  bool Alive() const { return token_ != nullptr; }
  std::weak_ptr<void> Watch() const { return token_; }

 private:
  std::shared_ptr<char> token_;
};

// A non-owning reference to T (an Object or a Component) that empties on destruction.
template <typename T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) { Reset(target); }
  template <typename U>
  Ref(const Ref<U>& other) : ptr_(other.ptr_), token_(other.token_) {}

  void Reset(T* target = nullptr) {
    ptr_ = target;
    token_ = target ? target->GetLifetime().Watch() : std::weak_ptr<void>{};
  }

  T* Get() const { return (ptr_ && !token_.expired()) ? ptr_ : nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Ref& other) const { return Get() == other.Get(); }
  bool operator==(const T* other) const { return Get() == other; }

 private:
  template <typename U>
  friend class Ref;
  T* ptr_ = nullptr;
  std::weak_ptr<void> token_;
};

}  // namespace gh
