#include "progress/PLayerInfo.h"

#include "board/EffectSpawner.h"
#include "platform/ui/Text.h"

void PLayerInfo::Awake() {
  Info = this;
  if (!MapPlayer) MapPlayer = std::make_shared<Player>();
  BACKGROUND = MapPlayer->Background;
}

void PLayerInfo::Start() {
  Score = 0;
  const int L = MapPlayer->Level();
  if (EffectSpawner* fx = EffectSpawner::effect) {
    fx->SetLevel(L);
    fx->SetBest(MapPlayer->HightScore);
    fx->SetScore(0);
  }
  if (textlv) textlv->text = std::to_string(L);
}

void PLayerInfo::OnDestroy() {
  if (Info == this) Info = nullptr;
}
