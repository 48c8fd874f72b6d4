/*
 * Builds the more-games list anew each time it opens. The stored JSON list decides how many rows
 * there are, while their content comes from the entries MGAssetsStorage holds at the same index.
 * The panel's parts are hidden at Start and shown once the rows are in place.
 */
#include "services/MoreGameController.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "services/DataManager.h"
#include "services/MGAssetsStorage.h"
#include "services/MGItemManager.h"

void MoreGameController::Awake() { Instance = this; }

void MoreGameController::Start() { DisableMoreGame(); }

void MoreGameController::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void MoreGameController::DisableMoreGame() {
  for (auto& o : arrObjComponent)
    if (o) o->SetActive(false);
}

void MoreGameController::OpenMoreGame() {
  RectTransform* content = m_pRectContent.get();
  if (!content) return;
  for (int i = 0; i < content->transform->childCount(); ++i) Destroy(content->transform->GetChild(i)->gameObject);
  char ver[32];
  std::snprintf(ver, sizeof ver, "%g", DataManager::GetClientVersion());
  if (m_txVersion) m_txVersion->text = std::string("Version ") + ver;
  // Exceptions are off, so unreadable text gives a discarded value, which is no object, and the
  // list simply has no rows.
  nlohmann::json list = nlohmann::json::parse(DataManager::GetClientDataListApp(), nullptr, false);
  size_t n = 0;
  if (list.is_object() && list.contains("data") && list["data"].is_array()) n = std::min<size_t>(list["data"].size(), 100);
  // Each row takes 170 units and 110 are left over: three rows make 620, with the rows placed at
  // -140, -310 and -480.
  content->sizeDelta = {0.f, static_cast<float>(n) * 170.f + 110.f};
  const MGAssetsStorage* pool = MGAssetsStorage::Instance;
  for (size_t i = 0; i < n; ++i) {
    GameObject* row = Instantiate(prefMGItem, content->transform);
    auto* rt = row->GetComponent<RectTransform>();
    if (rt) rt->anchoredPosition = {0.f, -55.f - 85.f - 170.f * static_cast<float>(i)};
    auto* item = row->GetComponent<MGItemManager>();
    if (!item) continue;
    // The pool can be absent or shorter than the list; such rows get empty values and show the
    // loading name.
    if (pool && i < pool->m_pStructItem.size()) {
      const MGAppItemInfo& e = pool->m_pStructItem[i];
      item->SetItemInfo(static_cast<int>(i), e.spriteIcon, e.strName, e.strDescription, e.strPack);
    } else {
      item->SetItemInfo(static_cast<int>(i), "", "", "", "");
    }
  }
  for (auto& o : arrObjComponent)
    if (o) o->SetActive(true);
}
