/*
 * Fills the lose screen with the final and best scores and reports the loss on its first showing.
 * Hiding and restoring the banner are paired in OnEnable and OnDisable.
 */
#include "play/LoseUI.h"

#include "platform/store/Settings.h"
#include "platform/ui/Text.h"
#include "progress/GameConfigSetting.h"
#include "progress/PLayerInfo.h"
#include "services/Analytics.h"
#include "services/GameConfigAds.h"

void LoseUI::OnEnable() {
  if (GameConfigAds::m_instance) GameConfigAds::m_instance->ShowBanner(false);
  // Later showings stop here, so the level count, the analytics events and the classic offset are
  // applied once.
  if (shown_) return;
  shown_ = true;
  const int L = PLayerInfo::MapPlayer->Level();
  if (auto* config = GameConfigSetting::Need("counting a lost level")) config->m_iNumLevelPlayed += 1;
  if (GameConfigAds::m_instance) GameConfigAds::m_instance->AnalyticLogEvent_LOSE(L);
  Analytics::ProgressionEvent(Analytics::ProgressionStatus::Fail, "Level " + std::to_string(L));
  // In classic mode 2000 points at level 3 end up as 12000.
  playerScore = PLayerInfo::Info ? PLayerInfo::Info->Score : 0;
  // Each classic level passed before this one counts as its 5000-point step.
  if (PLayerInfo::MODE == PLayerInfo::MODE_CLASSIC) playerScore += L * 5000 - 5000;
  if (Score) Score->text = std::to_string(playerScore);
  int b = getBestScore(playerScore);
  if (Best) Best->text = std::to_string(b);
}

void LoseUI::OnDisable() {
  if (GameConfigAds::m_instance) GameConfigAds::m_instance->ShowBanner(true);
}

int LoseUI::getBestScore(int score) {
  // Outside classic mode the record stays as it is, even when this score is higher.
  if (PLayerInfo::MODE == PLayerInfo::MODE_CLASSIC && PLayerInfo::MapPlayer->HightScore < score) {
    PLayerInfo::MapPlayer->HightScore = score;
    Settings::SetInt(PLayerInfo::KEY_CLASSIC_HISCORE, score);
  }
  return PLayerInfo::MapPlayer->HightScore;
}
