/*
 * Holds the one table that the header's templates share.
 */
#include "platform/engine/ServiceRegistry.h"

std::unordered_map<std::type_index, std::shared_ptr<void>>& ServiceRegistry::Table() {
  static std::unordered_map<std::type_index, std::shared_ptr<void>> table;
  return table;
}
