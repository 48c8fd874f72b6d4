#pragma once
// The stored cross-promotion list: its version and JSON text in the settings store, and the
// built-in list the first launch stores (resources/promo/DataListApp.json, 17 apps).
#include <string>

class DataManager {
 public:
  /// Version of the built-in list.
  static constexpr float fDefaultVersion = 2.9f;
  /// The built-in list (read from the resources once; an empty list when missing).
  static const std::string& strDefaultData();

  /// Stores the built-in list and its version.
  static void SaveDefaultDataListApp();
  /// The stored version (default 1) is older than the server's.
  static bool CompareVersionApp(float fServerVer);
  /// Stores a server list and its version.
  static void SaveServerData2Client(float fServerVer, const std::string& strServerData);
  /// The stored version (default 0) and list (default "").
  static float GetClientVersion();
  static std::string GetClientDataListApp();
};
