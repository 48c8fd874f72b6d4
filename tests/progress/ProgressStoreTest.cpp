// The stored progress: the record's text form, the whole-list save and load with its opening
// rule, the built-in progress of a first run, and "DATA" across a restart.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/backend/headless/Harness.h"
#include "platform/engine/Random.h"
#include "platform/store/Settings.h"
#include "progress/DataLoader.h"
#include "progress/PlayerUtils.h"

namespace {

class ProgressStore : public ::testing::Test {
 protected:
  void SetUp() override {
    DataLoader::m_iCurrentLevel = 0;
    DataLoader::m_iLastLevelOffline = 0;
    DataLoader::MyData.clear();
  }
  PlayerList LoadFrom(const std::string& data) {
    Settings::SetString("DATA", data);
    return PlayerUtils().Load();
  }
  Harness h;
};

int Commas(const std::string& s) { return static_cast<int>(std::count(s.begin(), s.end(), ',')); }

TEST_F(ProgressStore, RecordTextFormHasFourCommaTerminatedFields) {
  Player p;
  EXPECT_EQ(p.ToSaveString(), "False,0,0,0,");
  p.Locked = true;
  p.Stars = 3;
  p.HightScore = 85200;
  p.Background = 2;
  EXPECT_EQ(p.ToSaveString(), "True,3,85200,2,");
}

TEST_F(ProgressStore, BuiltInProgressHasTwoThousandRecordsOnlyLevelOneOpen) {
  const std::string& d = DataLoader::datadefaut;
  EXPECT_EQ(d.size(), 22001u);
  EXPECT_EQ(Commas(d), 2000 * 4);
  EXPECT_EQ(d.rfind("False", 0), 0u);
  EXPECT_EQ(d.find("False", 1), std::string::npos);
}

TEST_F(ProgressStore, LoadingTheBuiltInProgress) {
  PlayerList list = LoadFrom(DataLoader::datadefaut);
  ASSERT_EQ(list.size(), 5000u);
  EXPECT_FALSE(list[0]->Locked);
  for (int i = 1; i < 5000; ++i) ASSERT_TRUE(list[i]->Locked) << "level " << i + 1;
  EXPECT_EQ(DataLoader::m_iCurrentLevel, 1);
  EXPECT_EQ(DataLoader::m_iLastLevelOffline, 1);
  // Backgrounds come in blocks of 500; levels past 2000 have no record and get 2.
  struct Case { int level, background; };
  for (Case c : {Case{1, 0}, Case{24, 0}, Case{25, 3}, Case{46, 3}, Case{47, 1}, Case{49, 2}, Case{101, 0},
                 Case{102, 1}, Case{141, 3}, Case{242, 0}, Case{280, 2}, Case{500, 2}, Case{600, 0},
                 Case{1525, 3}, Case{1741, 1}, Case{1742, 0}, Case{1777, 3}, Case{1800, 1}, Case{1893, 3},
                 Case{1994, 0}, Case{2000, 0}, Case{2001, 2}, Case{5000, 2}}) {
    EXPECT_EQ(list[c.level - 1]->Background, c.background) << "level " << c.level;
  }
  for (int i = 0; i < 5000; ++i) {
    ASSERT_EQ(list[i]->Level(), i + 1);
    ASSERT_EQ(list[i]->Name, std::to_string(i + 1));
    ASSERT_EQ(list[i]->Stars, 0);
  }
  EXPECT_EQ(Settings::GetInt("MAX_UNLOCK", 1), 5000);
}

TEST_F(ProgressStore, SavingAfterAThreeStarWinOfLevelOne) {
  PlayerList list = LoadFrom(DataLoader::datadefaut);
  list[0]->Stars = 3;
  list[0]->HightScore = 85200;
  list[1]->Locked = false;
  PlayerUtils().Save(list);
  const std::string s = Settings::GetString("DATA");
  EXPECT_EQ(s.rfind("False,3,85200,0,False,0,0,0,True,0,0,0,", 0), 0u) << s.substr(0, 60);
  EXPECT_EQ(Commas(s), 5000 * 4);
  EXPECT_EQ(s.back(), ',');
}

TEST_F(ProgressStore, AStarOpensTheNextLevelWhateverItsStoredFlag) {
  std::string s;
  for (int level = 1; level <= 10; ++level) {
    Player p;
    p.Locked = level > 1;
    p.Stars = level == 7 ? 1 : 0;
    s += p.ToSaveString();
  }
  PlayerList list = LoadFrom(s);
  EXPECT_TRUE(list[6]->Locked);   // level 7 itself stays as stored
  EXPECT_FALSE(list[7]->Locked);  // level 8, stored "True", opened by level 7's star
  EXPECT_TRUE(list[8]->Locked);   // level 9: level 8 has no star
  EXPECT_FALSE(list[0]->Locked);
  // The highest open level without stars is the one to play next.
  EXPECT_EQ(DataLoader::m_iCurrentLevel, 8);
}

TEST_F(ProgressStore, EmptyStringGivesLockedRecordsWithBackgroundTwo) {
  PlayerList list = LoadFrom("");
  ASSERT_EQ(list.size(), 5000u);
  for (const auto& p : list) {
    ASSERT_TRUE(p->Locked);
    ASSERT_EQ(p->Background, 2);
    ASSERT_EQ(p->HightScore, 0);
  }
  EXPECT_EQ(DataLoader::m_iCurrentLevel, 5000);
  // An earlier load of the run is not undone by an empty one.
  LoadFrom(DataLoader::datadefaut);
  LoadFrom("");
  EXPECT_EQ(DataLoader::m_iCurrentLevel, 1);
}

TEST_F(ProgressStore, AFieldThatDoesNotReadFailsTheWholeLoad) {
  LoadFrom(DataLoader::datadefaut);
  ASSERT_EQ(DataLoader::m_iCurrentLevel, 1);
  std::string good = "False,3,900,1,False,0,0,0,";
  for (std::string bad : {"False,0,900,1,Maybe,0,0,0,", "False,x,900,1,", "False,3,9e2,1,", "False,3,900,one,",
                          "False,3,900,1,False,0,0,2.5,"}) {
    PlayerList list = LoadFrom(bad);
    EXPECT_TRUE(list.empty()) << bad;
    EXPECT_EQ(DataLoader::m_iCurrentLevel, 1) << bad;
  }
  EXPECT_EQ(LoadFrom(good).size(), 5000u);
  EXPECT_EQ(DataLoader::m_iCurrentLevel, 2);
  // A flag the star rule overrides is never read, so it cannot fail the load.
  EXPECT_EQ(LoadFrom("False,3,900,1,Maybe,0,0,0,").size(), 5000u);
}

TEST_F(ProgressStore, RoundTripKeepsEveryFieldAndTheOpeningRule) {
  Random::Decor().Seed(7);
  PlayerList list = LoadFrom(DataLoader::datadefaut);
  for (auto& p : list) {
    p->Stars = Random::Decor().Range(0, 4);
    p->HightScore = Random::Decor().Range(0, 120000);
    p->Background = Random::Decor().Range(0, 4);
    p->Locked = Random::Decor().Range(0, 2) == 1;
  }
  PlayerUtils().Save(list);
  PlayerList back = PlayerUtils().Load();
  ASSERT_EQ(back.size(), 5000u);
  for (int i = 0; i < 5000; ++i) {
    ASSERT_EQ(back[i]->Stars, list[i]->Stars) << i;
    ASSERT_EQ(back[i]->HightScore, list[i]->HightScore) << i;
    ASSERT_EQ(back[i]->Background, list[i]->Background) << i;
    bool opened = i > 0 && list[i - 1]->Stars >= 1;
    ASSERT_EQ(back[i]->Locked, opened ? false : list[i]->Locked) << i;
  }
  PlayerUtils again;
  again.Save(back);
  PlayerUtils().Save(back);
  EXPECT_EQ(Settings::GetString("DATA").size(), again.data.size());  // each save writes only its list
}

TEST_F(ProgressStore, LevelSetterOnlyRaisesMaxUnlock) {
  Settings::DeleteKey("MAX_UNLOCK");
  Player p;
  p.Level(12);
  EXPECT_EQ(Settings::GetInt("MAX_UNLOCK", 1), 12);
  p.Level(3);
  EXPECT_EQ(p.Level(), 3);
  EXPECT_EQ(Settings::GetInt("MAX_UNLOCK", 1), 12);
}

TEST_F(ProgressStore, FirstRunStoresTheBuiltInProgressOnce) {
  DataLoader::LoadLevelList();
  EXPECT_EQ(Settings::GetString("DATA"), DataLoader::datadefaut);
  EXPECT_EQ(Settings::GetInt("one", 0), 1);
  ASSERT_EQ(DataLoader::MyData.size(), 5000u);
  DataLoader::MyData[0]->Stars = 2;
  PlayerUtils().Save(DataLoader::MyData);
  DataLoader::LoadLevelList();  // not a first run any more: the stored progress stays
  EXPECT_EQ(DataLoader::MyData[0]->Stars, 2);
  EXPECT_FALSE(DataLoader::MyData[1]->Locked);
}

TEST_F(ProgressStore, UnreadableStoredProgressPlaysOnWithoutBeingOverwritten) {
  Settings::SetInt("one", 1);
  Settings::SetString("DATA", "garbage,");
  DataLoader::LoadLevelList();
  ASSERT_EQ(DataLoader::MyData.size(), 5000u);
  EXPECT_FALSE(DataLoader::MyData[0]->Locked);
  EXPECT_EQ(Settings::GetString("DATA"), "garbage,");
}

TEST(ProgressRestart, DataAndKeysSurviveARestart) {
  std::filesystem::path dir;
  {
    Harness h;
    dir = h.dataDir() / "restart";
    std::filesystem::create_directories(dir);
    Settings::Open(dir);
    PlayerList list = (Settings::SetString("DATA", DataLoader::datadefaut), PlayerUtils().Load());
    list[0]->Stars = 3;
    list[0]->HightScore = 91000;
    PlayerUtils().Save(list);
    Settings::SetInt("LASTLEVEL", 2);
    Settings::SetInt("classichightscore", 12345);
    Settings::Close();  // the game quits
    Settings::Open(dir);  // and starts again
    PlayerList back = PlayerUtils().Load();
    EXPECT_EQ(back[0]->Stars, 3);
    EXPECT_EQ(back[0]->HightScore, 91000);
    EXPECT_FALSE(back[1]->Locked);
    EXPECT_EQ(Settings::GetInt("LASTLEVEL"), 2);
    EXPECT_EQ(Settings::GetInt("classichightscore"), 12345);
    Settings::Close();
  }
}

}  // namespace
