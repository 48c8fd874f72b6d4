#include "progress/PlayerUtils.h"

#include <charconv>
#include <optional>

#include "platform/engine/Log.h"
#include "platform/store/Settings.h"
#include "progress/DataLoader.h"

namespace {

constexpr int kLevels = 5000;

std::vector<std::string> SplitKeepEmpty(const std::string& s) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t comma = s.find(',', start);
    if (comma == std::string::npos) {
      parts.push_back(s.substr(start));
      return parts;
    }
    parts.push_back(s.substr(start, comma - start));
    start = comma + 1;
  }
}

std::optional<int> ReadInt(const std::string& s) {
  int v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

// The stored form writes True/False; any letter case reads, as a boolean parser would.
std::optional<bool> ReadBool(const std::string& s) {
  std::string l;
  for (char c : s) l += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  if (l == "true") return true;
  if (l == "false") return false;
  return std::nullopt;
}

}  // namespace

void PlayerUtils::Save(const PlayerList& Maps) {
  for (const auto& rec : Maps)
    if (rec) data += rec->ToSaveString();
  Settings::SetString(KEY_DATA, data);
}

PlayerList PlayerUtils::Load() {
  dataSplit = SplitKeepEmpty(Settings::GetString(KEY_DATA, ""));
  const int parts = static_cast<int>(dataSplit.size());
  const int n = (parts - 1) / 4;
  auto part = [&](int idx) -> const std::string* { return idx < parts ? &dataSplit[idx] : nullptr; };

  PlayerList list;
  list.reserve(kLevels);
  int current = 0;  // the statics change only once the whole text has read
  for (int i = 0; i < kLevels; ++i) {
    p = std::make_shared<Player>();
    p->Level(i + 1);
    p->Name = std::to_string(i + 1);

    if (i > 0 && list[i - 1]->Stars >= 1) {
      p->Locked = false;
    } else if (const std::string* s = part(4 * i); i <= n && s && !s->empty()) {
      auto b = ReadBool(*s);
      if (!b) {
        Log::Error("progress: level " + std::to_string(i + 1) + " lock flag \"" + *s + "\" does not read");
        return {};
      }
      p->Locked = *b;
    } else {
      p->Locked = true;
    }

    int* targets[3] = {&p->Stars, &p->HightScore, &p->Background};
    const int defaults[3] = {0, 0, 2};
    for (int f = 0; f < 3; ++f) {
      const std::string* s = part(4 * i + 1 + f);
      if (i < n && s && !s->empty()) {
        auto v = ReadInt(*s);
        if (!v) {
          Log::Error("progress: level " + std::to_string(i + 1) + " field \"" + *s + "\" does not read");
          return {};
        }
        *targets[f] = *v;
      } else {
        *targets[f] = defaults[f];
      }
    }

    if (!p->Locked && p->Stars == 0) current = p->Level();
    list.push_back(p);
  }
  if (current != 0) {
    DataLoader::m_iLastLevelOffline = current;
    DataLoader::m_iCurrentLevel = current;
  }
  if (DataLoader::m_iLastLevelOffline == 0) DataLoader::m_iLastLevelOffline = kLevels;
  if (DataLoader::m_iCurrentLevel == 0) DataLoader::m_iCurrentLevel = kLevels;
  return list;
}
