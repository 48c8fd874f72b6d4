#pragma once
// The engine's service registry: the one place game code finds the outside services (games
// service, ads, analytics, screen capture...). Each service is registered under its interface
// type; at most one per type. Main thread only.
#include <memory>
#include <typeindex>
#include <unordered_map>

class ServiceRegistry {
 public:
  /// Registers `service` as the implementation of interface T, replacing any earlier one.
  template <class T>
  static void Provide(std::shared_ptr<T> service) {
    if (service)
      Table()[std::type_index(typeid(T))] = std::static_pointer_cast<void>(std::move(service));
    else
      Table().erase(std::type_index(typeid(T)));
  }
  /// The implementation of T, or null when none is registered.
  template <class T>
  static T* Get() {
    auto it = Table().find(std::type_index(typeid(T)));
    return it == Table().end() ? nullptr : static_cast<T*>(it->second.get());
  }
  /// A shared hold on the implementation of T (for callbacks that may outlive a replacement).
  template <class T>
  static std::shared_ptr<T> Share() {
    auto it = Table().find(std::type_index(typeid(T)));
    return it == Table().end() ? nullptr : std::static_pointer_cast<T>(it->second);
  }
  /// Unregisters the implementation of T.
  template <class T>
  static void Remove() { Table().erase(std::type_index(typeid(T))); }
  /// Unregisters everything (tests, shutdown).
  static void Clear() { Table().clear(); }

 private:
  static std::unordered_map<std::type_index, std::shared_ptr<void>>& Table();
};
