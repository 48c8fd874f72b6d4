/*
 * Keeps the table behind the header's templates, built on first use so start-up order does not
 * matter.
 */
#include "platform/engine/Services.h"

namespace Services {
namespace detail {
std::unordered_map<std::type_index, std::shared_ptr<void>>& Table() {
  static std::unordered_map<std::type_index, std::shared_ptr<void>> table;
  return table;
}
}  // namespace detail

void Clear() { detail::Table().clear(); }
}  // namespace Services
