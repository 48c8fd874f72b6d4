#pragma once
// The service registry: one object per service interface (ads, remote settings, analytics,
// review, games service...), set at start-up by the application or by a test, found by
// interface type. Game components hold no service object; they ask here each time.
#include <memory>
#include <typeindex>
#include <unordered_map>

namespace Services {

namespace detail {
std::unordered_map<std::type_index, std::shared_ptr<void>>& Table();
}

/// Registers `impl` as the service of interface I (replacing any earlier one).
template <class I>
void Set(std::shared_ptr<I> impl) {
  detail::Table()[std::type_index(typeid(I))] = std::move(impl);
}
/// The service of interface I, or nullptr when none is registered.
template <class I>
I* Get() {
  auto& t = detail::Table();
  auto it = t.find(std::type_index(typeid(I)));
  return it == t.end() ? nullptr : static_cast<I*>(it->second.get());
}
/// Forgets the service of interface I.
template <class I>
void Remove() {
  detail::Table().erase(std::type_index(typeid(I)));
}
/// Forgets every service (tests, shutdown).
void Clear();

}  // namespace Services
