#include "progress/Player.h"

#include "platform/store/Settings.h"

void Player::Level(int value) {
  m_iLevel = value;
  if (Settings::GetInt("MAX_UNLOCK", 1) < value) Settings::SetInt("MAX_UNLOCK", value);
}

std::string Player::ToSaveString() const {
  return std::string(Locked ? "True" : "False") + "," + std::to_string(Stars) + "," +
         std::to_string(HightScore) + "," + std::to_string(Background) + ",";
}
