/*
 * Creates the desktop's notification and games services and puts them in the ServiceRegistry.
 * Settings must be open before the games service is installed, because the choice between local
 * and network and the saves folder are read from there. The notification object is shared between
 * the registry and an end-of-frame hook that ticks it.
 */
#include "app/DesktopServices.h"

#include <filesystem>
#include <memory>
#include <system_error>

#include "platform/device/Paths.h"
#include "platform/engine/Engine.h"
#include "platform/engine/ServiceRegistry.h"
#include "platform/res/Resources.h"
#include "platform/engine/Log.h"
#include "platform/net/NetSettings.h"
#include "platform/services/DesktopNotifications.h"
#include "platform/services/LocalGamesService.h"
#include "platform/services/NetworkGamesService.h"
#include "platform/store/Settings.h"

namespace fs = std::filesystem;

namespace {
// Beside the executable in a build, under libexec once installed.
fs::path RemindTool() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  // For /opt/x/bin/lustrane this tries /opt/x/bin/lustrane-remind, then
  // /opt/x/libexec/lustrane/lustrane-remind. When neither is a regular file the caller gets an
  // empty path.
  for (fs::path p : {exe.parent_path() / "lustrane-remind", exe.parent_path().parent_path() / "libexec/lustrane/lustrane-remind"})
    if (fs::is_regular_file(p, ec)) return p;
  return {};
}
}  // namespace

void InstallDesktopNotifications() {
  DesktopNotifications::Options o;
  o.dataDir = Paths::DataDir();
  o.remindTool = RemindTool();
  auto icon = Resources::Find("icons/lustrane.svg");
  o.icon = icon ? icon->string() : "lustrane";
  auto facility = std::make_shared<DesktopNotifications>(std::move(o));
  ServiceRegistry::Provide<Notifications>(facility);
  // The hook holds its own shared pointer, so the facility lives as long as the hook does.
  Engine::GetHooks().endOfFrame.push_back([facility] { facility->Tick(); });
}

void InstallDesktopGamesService(const std::string& savesDir) {
  // Made absolute before it is stored, so a later run started from another directory still finds
  // the same folder.
  if (!savesDir.empty()) Settings::SetString("SavesFolder", fs::absolute(savesDir).string());
  const std::string kind = Settings::GetString("GamesService", "local");
  if (kind == "network") {
    // The maker's server: services_url is its base address.
    const std::string url = NetSettings::ServicesUrl();
    // A prefix test: rfind may match at position 0 only. An empty or http address falls through to
    // the local service.
    if (url.rfind("https://", 0) == 0) {
      ServiceRegistry::Provide<games::GamesService>(std::make_shared<NetworkGamesService>(url, Paths::DataDir()));
      return;
    }
    Log::Warn("the network games service needs an https services_url; using the local one");
  } else if (kind != "local") {
    Log::Warn("games service \"" + kind + "\" is not available here; using the local one");
  }
  ServiceRegistry::Provide<games::GamesService>(
      std::make_shared<LocalGamesService>(Paths::DataDir(), Settings::GetString("SavesFolder", "")));
}
