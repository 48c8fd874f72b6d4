#include "progress/Player.h"

#include <charconv>

#include "platform/store/Settings.h"

void Player::Level(int value) {
  m_iLevel = value;
  if (Settings::GetInt("MAX_UNLOCK", 1) < value) Settings::SetInt("MAX_UNLOCK", value);
}

std::string Player::ToSaveString() const {
  std::string out;
  AppendSaveString(out);
  return out;
}

void Player::AppendSaveString(std::string& out) const {
  out += Locked ? "True," : "False,";
  for (int v : {Stars, HightScore, Background}) {
    char buf[16];
    out.append(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
    out += ',';
  }
}
