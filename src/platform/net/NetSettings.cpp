/*
 * Looks up web addresses and the analytics switch in the settings store on each call, so a changed
 * setting shows at the next call. An address with its own key wins over one built from the base.
 */
#include "platform/net/NetSettings.h"

#include "platform/store/Settings.h"

namespace NetSettings {
namespace {
std::string Base() {
  std::string b = Settings::GetString("services_url", "");
  if (!b.empty() && b.back() != '/') b += '/';
  return b;
}
std::string Or(const char* key, const std::string& under) {
  std::string v = Settings::GetString(key, "");
  if (!v.empty()) return v;
  // A base ending in "/api" gives "/api/v1/events"; an empty `under` gives the base itself, slash
  // included.
  std::string b = Base();
  return b.empty() ? "" : b + under;
}
}  // namespace

std::string ServicesUrl() { return Settings::GetString("services_url", ""); }
std::string AppListUrl() { return Or("app_list_url", ""); }
std::string RemoteSettingsUrl() { return Or("remote_settings_url", "v1/remote-settings"); }
std::string AnalyticsUploadUrl() { return Or("analytics_upload_url", "v1/events"); }
std::string StorePageUrl() { return Settings::GetString("store_page_url", ""); }
std::string CaFile() { return Settings::GetString("ca_file", ""); }
// Only the exact text "off" turns it off.
bool AnalyticsOn() { return Settings::GetString("analytics", "on") != "off"; }
}  // namespace NetSettings
