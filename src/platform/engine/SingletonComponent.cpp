/*
 * Logs a missing singleton under its readable type name, falling back to the raw name when
 * demangling fails; the demangled buffer is freed with free.
 */
#include "platform/engine/SingletonComponent.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/engine/Log.h"

void ReportMissingSingleton(const std::type_info& type, const char* what) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  Log::Error(std::string("no ") + (status == 0 && name ? name.get() : type.name()) + " for " + what);
}
