#include "progress/GameConfigSetting.h"

#include "platform/device/Device.h"
#include "platform/store/Settings.h"

void GameConfigSetting::AwakeInstance() {
  // Everything stored in the run reaches the disk when the app is left or closed.
  auto save = [] {
    if (instance) Settings::Save();
  };
  Device::OnPause(save);
  Device::OnQuit(save);
}
