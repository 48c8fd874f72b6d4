#include "progress/DataLoader.h"

#include "platform/store/Settings.h"
#include "progress/PlayerUtils.h"

namespace {

struct Run { int first, last, background; };

// Backgrounds of one block of 500 levels, counted within the block.
constexpr Run kBlock[] = {{1, 24, 0},     {25, 46, 3},    {47, 48, 1},    {49, 85, 2},
                          {86, 101, 0},   {102, 121, 1},  {122, 140, 2},  {141, 181, 3},
                          {182, 223, 2},  {224, 241, 1},  {242, 279, 0},  {280, 500, 2}};
// Levels 1742 … 2000, after the fourth block's repeat of levels 1 … 241.
constexpr Run kTail[] = {{1742, 1776, 0}, {1777, 1798, 3}, {1799, 1800, 1}, {1801, 1837, 2},
                         {1838, 1853, 0}, {1854, 1873, 1}, {1874, 1892, 2}, {1893, 1933, 3},
                         {1934, 1975, 2}, {1976, 1993, 1}, {1994, 2000, 0}};

int BlockBackground(int inBlock) {
  for (const Run& r : kBlock)
    if (inBlock >= r.first && inBlock <= r.last) return r.background;
  return 2;
}

int BuiltInBackground(int level) {
  if (level <= 1741) return BlockBackground((level - 1) % 500 + 1);
  for (const Run& r : kTail)
    if (level >= r.first && level <= r.last) return r.background;
  return 2;
}

std::string MakeBuiltInProgress() {
  std::string s;
  s.reserve(22001);
  for (int level = 1; level <= 2000; ++level) {
    s += level == 1 ? "False" : "True";
    s += ",0,0," + std::to_string(BuiltInBackground(level)) + ",";
  }
  return s;
}

}  // namespace

const std::string DataLoader::datadefaut = MakeBuiltInProgress();

void DataLoader::Awake() { Data = this; }

void DataLoader::OnDestroy() {
  if (Data == this) Data = nullptr;
}

void DataLoader::LoadLevelList() {
  if (Settings::GetInt(KEY_FRISTTIME, 0) == 0) {
    Settings::SetString(KEY_DATA, datadefaut);
    Settings::SetInt(KEY_FRISTTIME, 1);
  }
  // Never fails: a text that does not read whole is kept aside and mended record by record.
  PlayerList list = PlayerUtils().Load();
  MyData = std::move(list);
}
