// Administration from the host's command line (never over HTTP).
#pragma once

#include "Store.h"

#include <optional>
#include <string>
#include <vector>

namespace lserver {

// Runs "set-apps", "set-remote", "export-events" or "list-players"; returns the exit status.
int RunAdmin(Store& store, const std::vector<std::string>& args);

// Checks an app list as the game reads it: an object whose "data" is an array of objects with
// text members only. Returns an error text, or nullopt when it is good.
std::optional<std::string> CheckAppList(const std::string& text);

}  // namespace lserver
