// The stored progress "DATA": any text either loads as exactly 5000 records or gives an empty
// list with an error line and leaves the current level as it was. A list that loads follows the
// opening rule (a star opens the next level), saves to a text that loads to the same records,
// and that second load sets the same current level.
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
  Settings::SetString(PlayerUtils::KEY_DATA, text);
  g_errors = 0;
  return PlayerUtils().Load();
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
  if (list.empty()) {
    FUZZ_CHECK(g_errors == 1, "a refused text logs exactly one error");
    FUZZ_CHECK(DataLoader::m_iCurrentLevel == kBefore && DataLoader::m_iLastLevelOffline == kBefore,
               "a refused text leaves the current level as it was");
    return 0;
  }
  FUZZ_CHECK(g_errors == 0, "a text that loads logs no error");
  FUZZ_CHECK(list.size() == 5000, "exactly 5000 records");
  for (size_t i = 0; i < list.size(); ++i) {
    FUZZ_CHECK(list[i] != nullptr, "every record is there");
    FUZZ_CHECK(list[i]->Level() == static_cast<int>(i) + 1, "record n is level n");
    FUZZ_CHECK(list[i]->Name == std::to_string(i + 1), "a record's name is its level");
    if (i > 0 && list[i - 1]->Stars >= 1) FUZZ_CHECK(!list[i]->Locked, "a star opens the next level");
  }
  const int current = DataLoader::m_iCurrentLevel;
  const int last = DataLoader::m_iLastLevelOffline;
  FUZZ_CHECK(current >= 1 && current <= 5000, "the current level is a level");

  PlayerUtils saver;
  saver.Save(list);
  DataLoader::m_iCurrentLevel = kBefore;
  DataLoader::m_iLastLevelOffline = kBefore;
  PlayerList back = Load(saver.data);
  FUZZ_CHECK(back.size() == 5000, "a saved list loads");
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
