#include "board/BGManager.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/ui/Image.h"

void BGManager::Awake() {
  auto* img = GetComponent<Image>();
  if (!img || m_arrSprites.empty()) return;
  // A look only: drawn from the decoration generator so the game's draws stay as they were.
  img->sprite = m_arrSprites[Random::Decor().Range(0, static_cast<int>(m_arrSprites.size()))];
}
