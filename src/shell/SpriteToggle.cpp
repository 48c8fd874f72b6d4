/*
 * Holds the hint switch in memory, in the "UseHint" setting and as a sprite. The handlers leave
 * the sprite alone; Update() redraws once m_bIsOn differs from m_bOnStatus, the state last drawn.
 */
#include "shell/SpriteToggle.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/store/Settings.h"
#include "platform/ui/Image.h"

void SpriteToggle::Start() {
  m_bIsOn = Settings::GetInt("UseHint", 1) == 1;
  // Writes back a plain 0 or 1: a missing value becomes 1, and a number other than 1 becomes 0.
  Settings::SetInt("UseHint", m_bIsOn ? 1 : 0);
  Settings::Save();
  Log::Info(std::string("IsOn: ") + (m_bIsOn ? "true" : "false"));
  if (!m_pImage) m_pImage = GetComponent<Image>();
  Show();
}

void SpriteToggle::OnButtonClick_Hint() {
  m_bIsOn = !m_bIsOn;
  const int stored = m_bIsOn ? 1 : 0;
  Settings::SetInt("UseHint", stored);
  Log::Info("UseHint: " + std::to_string(stored));
  Settings::Save();
}

// Changes the state in memory only; unlike OnButtonClick_Hint(), it stores nothing.
void SpriteToggle::ToggleChange() { m_bIsOn = !m_bIsOn; }

void SpriteToggle::Update() {
  if (m_bIsOn != m_bOnStatus) Show();
}

void SpriteToggle::Show() {
  m_bOnStatus = m_bIsOn;
  if (m_pImage) m_pImage->sprite = m_bIsOn ? m_pSpriteOn : m_pSpriteOff;
}
