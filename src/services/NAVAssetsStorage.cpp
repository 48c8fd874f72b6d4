#include "services/NAVAssetsStorage.h"

#include "platform/engine/GameObject.h"

void NAVAssetsStorage::Awake() {
  if (Instance && Instance != this) {
    Destroy(gameObject);
    return;
  }
  Instance = this;
  gameObject->DontDestroyOnLoad();
}

void NAVAssetsStorage::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}
