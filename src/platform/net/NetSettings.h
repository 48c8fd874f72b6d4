#pragma once
// The game's web addresses, from the settings store (main thread). Every one defaults to ""
// (nothing is requested); the command line or the player sets them.
//   "services_url"          base address of the maker's server; the others default under it
//   "app_list_url"          cross-promotion base (GetVersion.php, GetListApp.php, pictures)
//   "remote_settings_url"   the remote settings document   (default base + v1/remote-settings)
//   "analytics_upload_url"  where events are sent          (default base + v1/events)
//   "store_page_url"        this game's store page, opened by the review flow
//   "ca_file"               a CA bundle trusted instead of the system's
//   "analytics"             "off" turns analytics off: nothing written or sent
#include <string>

namespace NetSettings {
std::string ServicesUrl();
std::string AppListUrl();
std::string RemoteSettingsUrl();
std::string AnalyticsUploadUrl();
std::string StorePageUrl();
std::string CaFile();
bool AnalyticsOn();
}  // namespace NetSettings
