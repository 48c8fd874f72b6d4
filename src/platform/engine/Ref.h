#pragma once
// Weak handle to a GameObject or Component: compares false once its target is destroyed.
#include <type_traits>

#include "platform/engine/Object.h"

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : ptr_(p), id_(p ? static_cast<const Object*>(p)->id() : ObjectId{}) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) : Ref(static_cast<T*>(o.get())) {}

  /// The target, or nullptr once it is gone.
  T* get() const { return Object::Alive(id_) ? ptr_ : nullptr; }
  explicit operator bool() const { return Object::Alive(id_); }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  bool operator==(std::nullptr_t) const { return !Object::Alive(id_); }
  /// Forget the target.
  void reset() { ptr_ = nullptr; id_ = {}; }

 private:
  T* ptr_ = nullptr;
  ObjectId id_;
};
