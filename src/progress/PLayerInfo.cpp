/*
 * Keeps the chosen level's record in a static that outlives any one instance; Awake copies its
 * background and Start shows its level number.
 */
#include "progress/PLayerInfo.h"

#include "platform/store/Settings.h"
#include "platform/ui/Text.h"

namespace {
std::shared_ptr<Player> FirstLevel() {
  auto first = std::make_shared<Player>();
  // Set directly, because Level(1) would go through the settings during static initialisation.
  first->m_iLevel = 1;
  first->Name = std::to_string(1);
  return first;
}
}  // namespace

std::shared_ptr<Player> PLayerInfo::MapPlayer = FirstLevel();

void PLayerInfo::Awake() {
  Info = this;
  if (!MapPlayer) MapPlayer = std::make_shared<Player>();
  BACKGROUND = MapPlayer->Background;
}

void PLayerInfo::Start() {
  Score = 0;
  if (textlv) textlv->text = std::to_string(MapPlayer->Level());
}

void PLayerInfo::OnDestroy() {
  if (Info == this) Info = nullptr;
}

std::shared_ptr<Player> PLayerInfo::ClassicRecord(int level) {
  auto rec = std::make_shared<Player>();
  // Going through Level also raises MAX_UNLOCK when it is lower.
  rec->Level(level);
  rec->Name = std::to_string(level);
  rec->HightScore = Settings::GetInt(KEY_CLASSIC_HISCORE, 0);
  return rec;
}
