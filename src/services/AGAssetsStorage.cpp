#include "services/AGAssetsStorage.h"

#include "platform/engine/GameObject.h"

void AGAssetsStorage::Awake() {
  if (Instance && Instance != this) {
    Destroy(gameObject);
    return;
  }
  Instance = this;
  gameObject->DontDestroyOnLoad();
}

void AGAssetsStorage::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}
