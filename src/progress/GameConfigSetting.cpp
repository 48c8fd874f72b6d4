#include "progress/GameConfigSetting.h"

#include "platform/engine/GameObject.h"

void GameConfigSetting::Awake() {
  if (instance && instance != this) {
    Destroy(gameObject);
    return;
  }
  instance = this;
  gameObject->DontDestroyOnLoad();
}

void GameConfigSetting::OnDestroy() {
  if (instance == this) instance = nullptr;
}
