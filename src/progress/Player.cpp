#include "progress/Player.h"

#include <algorithm>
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
  // Built on the stack and appended once: a save writes five thousand of these.
  char buf[6 + 3 * 12];  // "False," and three ints, each with its comma
  char* e = buf;
  if (Locked) e = std::copy_n("True,", 5, e);
  else e = std::copy_n("False,", 6, e);
  for (int v : {Stars, HightScore, Background}) {
    if (v >= 0 && v <= 9) *e++ = static_cast<char>('0' + v);  // stars, backgrounds, unwon scores
    else e = std::to_chars(e, buf + sizeof buf, v).ptr;
    *e++ = ',';
  }
  out.append(buf, static_cast<size_t>(e - buf));
}
