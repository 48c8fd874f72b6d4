/*
 * Hides the banner while the pause screen is enabled and restores it afterwards.
 */
#include "play/PauseUI.h"

#include "services/GameConfigAds.h"

void PauseUI::OnEnable() {
  if (GameConfigAds::m_instance) GameConfigAds::m_instance->ShowBanner(false);
}

void PauseUI::OnDisable() {
  if (GameConfigAds::m_instance) GameConfigAds::m_instance->ShowBanner(true);
}
