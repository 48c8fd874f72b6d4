#include "progress/GameConfigSetting.h"

#include "platform/device/Device.h"
#include "platform/device/UrlText.h"
#include "platform/store/Settings.h"

void GameConfigSetting::AwakeInstance() {
  // Everything stored in the run reaches the disk when the app is left or closed.
  auto save = [] {
    if (instance) Settings::Save();
  };
  Device::OnPause(save);
  Device::OnQuit(save);
}

std::string GameConfigSetting::StorePageUrl() const {
  // The package id is a value at the end of the address: it can add no part of its own.
  return UrlText::EscapeUrl(strStoreUrl) + UrlText::FormEscape(Device::PackageId());
}

void GameConfigSetting::OpenStorePage() const { Device::OpenURL(StorePageUrl()); }
