// The stored progress "DATA": any text loads as exactly 5000 records with stars 0 … 3, scores of
// 0 or more and level 1 open. A text that needed mending logs errors and is kept under a key of
// its own; one that reads whole logs nothing. The list follows the opening rule (a star opens
// the next level), saves to a text that reads whole and loads to the same records, and that
// second load sets the same current level.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "platform/engine/Log.h"
#include "platform/store/Settings.h"
#include "progress/DataLoader.h"
#include "progress/PlayerUtils.h"

namespace {

int g_errors = 0;

PlayerList Load(const std::string& text) {
  for (int n = 1; n <= PlayerUtils::kKeptUnread; ++n) Settings::DeleteKey(PlayerUtils::KEY_UNREAD + std::to_string(n));
  Settings::SetString(PlayerUtils::KEY_DATA, text);
  g_errors = 0;
  return PlayerUtils().Load();
}

bool Kept(const std::string& text) {
  for (int n = 1; n <= PlayerUtils::kKeptUnread; ++n) {
    const std::string key = PlayerUtils::KEY_UNREAD + std::to_string(n);
    if (Settings::HasKey(key) && Settings::GetString(key) == text) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Log::SetEcho(false);
  Log::SetListener([](Log::Level level, std::string_view) {
    if (level == Log::Level::Error) ++g_errors;
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The settings store is in memory only (never opened), so nothing reaches the disk.
  const std::string text(reinterpret_cast<const char*>(data), size);
  constexpr int kBefore = 4321;
  DataLoader::m_iCurrentLevel = kBefore;
  DataLoader::m_iLastLevelOffline = kBefore;

  PlayerList list = Load(text);
  if (g_errors > 0) FUZZ_CHECK(Kept(text), "a text that needed mending is kept as it was");
  else FUZZ_CHECK(!Kept(text), "a text that reads is not kept aside");
  if (PlayerUtils::ReadsWhole(text)) FUZZ_CHECK(g_errors == 0, "a text that reads whole needs no mending");
  FUZZ_CHECK(list.size() == 5000, "exactly 5000 records");
  for (size_t i = 0; i < list.size(); ++i) {
    FUZZ_CHECK(list[i] != nullptr, "every record is there");
    FUZZ_CHECK(list[i]->Level() == static_cast<int>(i) + 1, "record n is level n");
    FUZZ_CHECK(list[i]->Name == std::to_string(i + 1), "a record's name is its level");
    FUZZ_CHECK(list[i]->Stars >= 0 && list[i]->Stars <= 3, "stars 0 … 3");
    FUZZ_CHECK(list[i]->HightScore >= 0, "a best score of 0 or more");
    if (i > 0 && list[i - 1]->Stars >= 1) FUZZ_CHECK(!list[i]->Locked, "a star opens the next level");
  }
  FUZZ_CHECK(!list[0]->Locked, "level 1 is open");
  const int current = DataLoader::m_iCurrentLevel;
  const int last = DataLoader::m_iLastLevelOffline;
  FUZZ_CHECK(current >= 1 && current <= 5000, "the current level is a level");

  PlayerUtils saver;
  saver.Save(list);
  DataLoader::m_iCurrentLevel = kBefore;
  DataLoader::m_iLastLevelOffline = kBefore;
  FUZZ_CHECK(PlayerUtils::ReadsWhole(saver.data), "a saved list reads whole");
  PlayerList back = Load(saver.data);
  FUZZ_CHECK(back.size() == 5000 && g_errors == 0, "a saved list loads without mending");
  for (size_t i = 0; i < back.size(); ++i) {
    FUZZ_CHECK(back[i]->Locked == list[i]->Locked, "save and load keep the lock flag");
    FUZZ_CHECK(back[i]->Stars == list[i]->Stars, "save and load keep the stars");
    FUZZ_CHECK(back[i]->HightScore == list[i]->HightScore, "save and load keep the best score");
    FUZZ_CHECK(back[i]->Background == list[i]->Background, "save and load keep the background");
  }
  FUZZ_CHECK(DataLoader::m_iCurrentLevel == current && DataLoader::m_iLastLevelOffline == last,
             "the saved list sets the same current level");
  return 0;
}
