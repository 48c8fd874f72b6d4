#include "progress/PlayerUtils.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <optional>
#include <string_view>

#include "platform/engine/Log.h"
#include "platform/store/Settings.h"
#include "progress/DataLoader.h"

namespace {

constexpr int kLevels = 5000;
constexpr int kMaxStars = 3;
// A text of garbage would log every one of its 20,000 fields; the first few say enough.
constexpr int kLoggedFields = 20;

// Views into s, one a field; the commas counted first so the list is sized once.
std::vector<std::string_view> SplitKeepEmpty(std::string_view s) {
  std::vector<std::string_view> parts;
  parts.reserve(static_cast<size_t>(std::count(s.begin(), s.end(), ',')) + 1);
  size_t start = 0;
  for (;;) {
    size_t comma = s.find(',', start);
    if (comma == std::string_view::npos) {
      parts.push_back(s.substr(start));
      return parts;
    }
    parts.push_back(s.substr(start, comma - start));
    start = comma + 1;
  }
}

std::optional<int> ReadInt(std::string_view s) {
  int v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

// Whether s is word in any letter case (word in lower case).
bool EqualsFolded(std::string_view s, std::string_view word) {
  if (s.size() != word.size()) return false;
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c) != word[i]) return false;
  }
  return true;
}

// The stored form writes True/False; any letter case reads, as a boolean parser would.
std::optional<bool> ReadBool(std::string_view s) {
  if (EqualsFolded(s, "true")) return true;
  if (EqualsFolded(s, "false")) return false;
  return std::nullopt;
}

// Counts what a load had to mend and logs the first few.
struct Mends {
  int count = 0;
  void Note(int level, const char* field, std::string_view text, const std::string& what) {
    if (++count > kLoggedFields) return;
    std::string shown(text.substr(0, 40));
    for (char& c : shown)
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';  // one log line per field
    Log::Error("progress: level " + std::to_string(level) + " " + field + " \"" + shown + "\" " + what);
  }
};

// Keeps text under the first free KEY_UNREAD slot; when all are taken the oldest goes.
void KeepUnread(const std::string& whole) {
  // Twenty times the longest real progress; five copies of more could outgrow the store.
  const std::string text = whole.substr(0, PlayerUtils::kKeptUnreadBytes);
  auto key = [](int n) { return PlayerUtils::KEY_UNREAD + std::to_string(n); };
  for (int n = 1; n <= PlayerUtils::kKeptUnread; ++n)
    if (Settings::HasKey(key(n)) && Settings::GetString(key(n)) == text) return;  // kept at an earlier start
  int slot = 1;
  while (slot <= PlayerUtils::kKeptUnread && Settings::HasKey(key(slot))) ++slot;
  if (slot > PlayerUtils::kKeptUnread) {
    for (int n = 1; n < PlayerUtils::kKeptUnread; ++n) Settings::SetString(key(n), Settings::GetString(key(n + 1)));
    slot = PlayerUtils::kKeptUnread;
  }
  Settings::SetString(key(slot), text);
  if (text.size() < whole.size())
    Log::Error("progress: only the first " + std::to_string(text.size()) + " of " + std::to_string(whole.size()) +
               " bytes of the stored text are kept");
  Log::Error("progress: the stored text as it was is kept under " + key(slot));
}

}  // namespace

namespace {

// The last list written, field by field, with its text: a win changes two records of five
// thousand, so a save compares each record with what was written, writes only the changed
// ones and copies the rest. The fields are kept in place and only changed ones are stored
// again: the records and this list are cold by the time of a save, and stores to cold memory
// were most of a save's time. Main thread only, like the settings.
struct LastSaved {
  struct Fields {
    int flags = 0;  // 1: present (a missing entry writes nothing), 2: locked; above: text length
    int stars = 0, best = 0, background = 0;
    bool Same(int f, int s, int b, int g) const { return (flags & 0xff) == f && stars == s && best == b && background == g; }
    size_t Length() const { return static_cast<size_t>(flags) >> 8; }
  };
  std::vector<Fields> fields;
  std::string text;
};
LastSaved g_lastSaved;
std::string g_spareText;  // the text before the last, whose buffer the next save writes into

}  // namespace

void PlayerUtils::Save(const PlayerList& Maps) {
  const size_t n = Maps.size();
  std::vector<LastSaved::Fields>& fields = g_lastSaved.fields;
  const bool known = fields.size() == n && n > 0;  // the last save wrote a list this long
  if (!known) fields.assign(n, {});
  const std::string& old = g_lastSaved.text;
  std::string& out = g_spareText;
  out.clear();
  out.reserve(known ? old.size() + 64 : n * 16);
  size_t copied = 0;   // the old text before this is copied or replaced
  size_t oldAt = 0;    // where the old text of record `next` starts
  size_t next = 0;
  for (size_t i = 0; i < n; ++i) {
    const Player* r = Maps[i].get();
    const int f = r ? (r->Locked ? 3 : 1) : 0;
    const int stars = r ? r->Stars : 0, best = r ? r->HightScore : 0, background = r ? r->Background : 0;
    LastSaved::Fields& kept = fields[i];
    if (known && kept.Same(f, stars, best, background)) continue;
    if (known) {
      for (; next < i; ++next) oldAt += fields[next].Length();
      out.append(old, copied, oldAt - copied);
      oldAt += kept.Length();
      copied = oldAt;
      next = i + 1;
    }
    const size_t at = out.size();
    if (r) r->AppendSaveString(out);
    kept = {f | static_cast<int>((out.size() - at) << 8), stars, best, background};
  }
  if (known) out.append(old, copied, std::string::npos);
  g_lastSaved.text.swap(out);
  data += g_lastSaved.text;
  Settings::SetString(KEY_DATA, data);
}

namespace {

// Fills records (kLevels of them) from the split text; returns the current level (0: none).
int ReadRecords(const std::vector<std::string_view>& split, std::vector<Player>& records, Mends& mends) {
  const int parts = static_cast<int>(std::min<size_t>(split.size(), 4 * kLevels + 1));
  const int n = (parts - 1) / 4;
  auto part = [&](int idx) -> const std::string_view* { return idx < parts ? &split[idx] : nullptr; };
  int current = 0;
  for (int i = 0; i < kLevels; ++i) {
    Player& r = records[static_cast<size_t>(i)];
    r.m_iLevel = i + 1;
    r.Name = std::to_string(i + 1);

    // Level 1 has nothing before it to open it, so it is never locked.
    if (i == 0 || records[static_cast<size_t>(i) - 1].Stars >= 1) {
      r.Locked = false;
    } else if (const std::string_view* s = part(4 * i); i <= n && s && !s->empty()) {
      auto b = ReadBool(*s);
      if (!b) mends.Note(i + 1, "lock flag", *s, "does not read; locked");
      r.Locked = b.value_or(true);
    } else {
      r.Locked = true;
    }

    static constexpr const char* kNames[3] = {"stars", "best score", "background"};
    int* targets[3] = {&r.Stars, &r.HightScore, &r.Background};
    const int defaults[3] = {0, 0, 2};
    for (int f = 0; f < 3; ++f) {
      const std::string_view* s = part(4 * i + 1 + f);
      *targets[f] = defaults[f];
      if (!(i < n && s && !s->empty())) continue;
      auto v = ReadInt(*s);
      if (!v) {
        mends.Note(i + 1, kNames[f], *s, "does not read; " + std::to_string(defaults[f]));
        continue;
      }
      *targets[f] = *v;
    }
    if (r.Stars < 0 || r.Stars > kMaxStars) {
      mends.Note(i + 1, "stars", std::to_string(r.Stars), "out of range");
      r.Stars = std::clamp(r.Stars, 0, kMaxStars);
    }
    if (r.HightScore < 0) {
      mends.Note(i + 1, "best score", std::to_string(r.HightScore), "below 0");
      r.HightScore = 0;
    }

    if (!r.Locked && r.Stars == 0) current = r.Level();
  }
  return current;
}

// The last text that read whole, with its records: a process that plays many runs (the
// simulator) reads the same built-in text every time. Main thread only, like the settings.
struct LastRead {
  std::string text;
  std::vector<Player> records;
  int current = 0;
};
std::optional<LastRead> g_lastRead;

// A list handed back when done with (GiveBack), for the next load to rewrite in place.
PlayerList g_givenBack;

// Whether `list` is one load's list that nothing else holds: one entry per record of a
// single block, in order, and no other owner of that block (no record held anywhere else).
bool OnlyOwner(const PlayerList& list, size_t records) {
  if (list.size() != records || !list[0] || list[0].use_count() != static_cast<long>(records)) return false;
  const Player* first = list[0].get();
  for (size_t i = 1; i < records; ++i)
    if (list[i].get() != first + i || list[i].owner_before(list[0]) || list[0].owner_before(list[i])) return false;
  return true;
}

}  // namespace

PlayerList PlayerUtils::Load() {
  read_ = Settings::GetString(KEY_DATA, "");
  // Each record's level number would raise "MAX_UNLOCK" to it in turn: raised once to the last.
  if (Settings::GetInt("MAX_UNLOCK", 1) < kLevels) Settings::SetInt("MAX_UNLOCK", kLevels);

  // All the records in one block; each list entry shares it and points at its own record.
  std::shared_ptr<std::vector<Player>> block;
  int current = 0;
  PlayerList list;
  if (g_lastRead && g_lastRead->text == read_ && OnlyOwner(g_givenBack, g_lastRead->records.size())) {
    // The last run's list, which nothing holds any more: its records are rewritten in place
    // (no new block, no five thousand new shares and releases).
    list = std::move(g_givenBack);
    g_givenBack.clear();
    for (size_t i = 0; i < list.size(); ++i) *list[i] = g_lastRead->records[i];
    current = g_lastRead->current;
  } else if (g_lastRead && g_lastRead->text == read_) {
    block = std::make_shared<std::vector<Player>>(g_lastRead->records);
    current = g_lastRead->current;
  } else {
    dataSplit = SplitKeepEmpty(read_);
    block = std::make_shared<std::vector<Player>>(kLevels);
    Mends mends;
    current = ReadRecords(dataSplit, *block, mends);
    if (mends.count == 0) {
      g_lastRead = LastRead{read_, *block, current};
    } else {
      if (mends.count > kLoggedFields)
        Log::Error("progress: " + std::to_string(mends.count - kLoggedFields) + " more fields mended");
      // The next save writes the mended list over "DATA"; the text as it was must outlive it.
      KeepUnread(read_);
    }
  }
  if (block) {
    list.reserve(kLevels);
    for (Player& r : *block) list.emplace_back(block, &r);
  }
  p = list.back();
  if (current != 0) {
    DataLoader::m_iLastLevelOffline = current;
    DataLoader::m_iCurrentLevel = current;
  }
  if (DataLoader::m_iLastLevelOffline == 0) DataLoader::m_iLastLevelOffline = kLevels;
  if (DataLoader::m_iCurrentLevel == 0) DataLoader::m_iCurrentLevel = kLevels;
  return list;
}

void PlayerUtils::GiveBack(PlayerList&& list) {
  if (list.empty()) return;  // nothing to keep: a list handed back before stays
  g_givenBack = std::move(list);
  list.clear();
}

bool PlayerUtils::ReadsWhole(const std::string& text) {
  const std::vector<std::string_view> parts = SplitKeepEmpty(text);
  const size_t records = (parts.size() - 1) / 4;
  if (records < 1 || records > kLevels || parts.size() != 4 * records + 1 || !parts.back().empty()) return false;
  for (size_t r = 0; r < records; ++r) {
    auto stars = ReadInt(parts[4 * r + 1]);
    auto best = ReadInt(parts[4 * r + 2]);
    if (!ReadBool(parts[4 * r]) || !stars || *stars < 0 || *stars > kMaxStars || !best || *best < 0 ||
        !ReadInt(parts[4 * r + 3]))
      return false;
  }
  return true;
}
