/*
 * Stores the cross-promotion list under two settings keys, "Version" and "DataListApp". They are
 * written together, so the number always describes the text beside it.
 */
#include "services/DataManager.h"

#include <fstream>
#include <sstream>

#include "platform/res/Resources.h"
#include "platform/store/Settings.h"

const std::string& DataManager::strDefaultData() {
  static const std::string text = [] {
    std::string t;
    if (auto path = Resources::Find("promo/DataListApp.json")) {
      std::ifstream in(*path, std::ios::binary);
      std::ostringstream ss;
      ss << in.rdbuf();
      t = ss.str();
    }
    // A missing or empty resource becomes a valid document with no apps, which ReadList accepts.
    return t.empty() ? std::string("{\"data\":[]}") : t;
  }();
  return text;
}

void DataManager::SaveDefaultDataListApp() {
  Settings::SetFloat("Version", fDefaultVersion);
  Settings::SetString("DataListApp", strDefaultData());
}

// Strictly less, so an equal server version does not count as newer.
bool DataManager::CompareVersionApp(float fServerVer) { return Settings::GetFloat("Version", 1.f) < fServerVer; }

void DataManager::SaveServerData2Client(float fServerVer, const std::string& strServerData) {
  Settings::SetFloat("Version", fServerVer);
  Settings::SetString("DataListApp", strServerData);
}

float DataManager::GetClientVersion() { return Settings::GetFloat("Version", 0.f); }

std::string DataManager::GetClientDataListApp() { return Settings::GetString("DataListApp", ""); }
