#include "progress/GameConfigSetting.h"

#include "platform/device/Device.h"
#include "platform/engine/GameObject.h"
#include "platform/store/Settings.h"

void GameConfigSetting::Awake() {
  if (instance && instance != this) {
    Destroy(gameObject);
    return;
  }
  instance = this;
  gameObject->DontDestroyOnLoad();
  // Everything stored in the run reaches the disk when the app is left or closed.
  auto save = [] {
    if (instance) Settings::Save();
  };
  Device::OnPause(save);
  Device::OnQuit(save);
}

void GameConfigSetting::OnDestroy() {
  if (instance == this) instance = nullptr;
}
