#include "services/MGAssetsStorage.h"

#include "platform/engine/GameObject.h"

void MGAssetsStorage::Awake() {
  if (Instance && Instance != this) {
    Destroy(gameObject);
    return;
  }
  Instance = this;
  gameObject->DontDestroyOnLoad();
}

void MGAssetsStorage::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}
