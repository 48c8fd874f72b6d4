// The stored progress: the record's text form, the whole-list save and load with its opening
// rule, the built-in progress of a first run, and "DATA" across a restart.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/backend/headless/Harness.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/store/Settings.h"
#include "platform/store/SettingsFile.h"
#include "progress/DataLoader.h"
#include "progress/PlayerUtils.h"

namespace {

class ProgressStore : public ::testing::Test {
 protected:
  void SetUp() override {
    DataLoader::m_iCurrentLevel = 0;
    DataLoader::m_iLastLevelOffline = 0;
    DataLoader::MyData.clear();
    Log::SetListener([this](Log::Level level, std::string_view text) {
      if (level == Log::Level::Error) errors.emplace_back(text);
    });
  }
  void TearDown() override { Log::SetListener(nullptr); }
  PlayerList LoadFrom(const std::string& data) {
    Settings::SetString("DATA", data);
    errors.clear();
    return PlayerUtils().Load();
  }
  bool Logged(const std::string& part) const {
    for (const std::string& line : errors)
      if (line.find(part) != std::string::npos) return true;
    return false;
  }
  Harness h;
  std::vector<std::string> errors;
};

// Forty records, levels 1 … 37 won with 1 … 3 stars and a best score each; 38 open.
std::string WonProgress() {
  std::string s;
  for (int level = 1; level <= 40; ++level) {
    Player p;
    p.Locked = level > 38;
    p.Stars = level <= 37 ? 1 + level % 3 : 0;
    p.HightScore = level <= 37 ? 1000 * level : 0;
    p.Background = level % 4;
    s += p.ToSaveString();
  }
  return s;
}

// The text with field f (0 lock, 1 stars, 2 best, 3 background) of level replaced.
std::string WithField(const std::string& text, int level, int f, const std::string& value) {
  size_t at = 0;
  for (int commas = 0; commas < 4 * (level - 1) + f; ++commas) at = text.find(',', at) + 1;
  return text.substr(0, at) + value + text.substr(text.find(',', at));
}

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

// A text read again (the simulator's every run) gives fresh records of its own, and the
// current level it sets, whatever was loaded or changed in between.
TEST_F(ProgressStore, EachLoadGivesItsOwnRecords) {
  PlayerList first = LoadFrom(WonProgress());
  first[0]->Stars = 0;
  first[37]->Stars = 3;
  first[38]->Locked = false;
  struct Case { std::string text; int current, stars1, stars38; bool locked39; };
  for (const Case& c : {Case{WonProgress(), 38, 2, 0, true}, Case{DataLoader::datadefaut, 1, 0, 0, true},
                        Case{WonProgress(), 38, 2, 0, true}, Case{"", 1, 0, 0, true}}) {
    SCOPED_TRACE(c.text.substr(0, 30));
    DataLoader::m_iCurrentLevel = 0;
    PlayerList list = LoadFrom(c.text);
    ASSERT_EQ(list.size(), 5000u);
    EXPECT_EQ(DataLoader::m_iCurrentLevel, c.current);
    EXPECT_EQ(list[0]->Stars, c.stars1);
    EXPECT_EQ(list[37]->Stars, c.stars38);
    EXPECT_EQ(list[38]->Locked, c.locked39);
    EXPECT_EQ(list[4999]->Name, "5000");
    list[0]->Stars = 3;  // never seen by the next load
  }
  EXPECT_EQ(first[37]->Stars, 3);  // nor by an earlier list
  EXPECT_EQ(first[0]->Stars, 0);
  // A text that needed mending is mended, logged and kept aside at every load.
  const std::string bad = WithField(WonProgress(), 5, 1, "x");
  for (int round = 0; round < 2; ++round) {
    PlayerList list = LoadFrom(bad);
    EXPECT_EQ(list[4]->Stars, 0);
    EXPECT_TRUE(Logged("level 5 ")) << round;
  }
}

// However the lists of earlier loads were changed, in any field of any record, and whether
// they are gone or still held, a text read again gives the records its first read gave.
TEST_F(ProgressStore, ALoadAfterChangedListsGiveTheTextsRecordsInEveryField) {
  auto fields = [](const PlayerList& l) {
    std::vector<std::tuple<int, std::string, bool, int, int, int>> v;
    for (const auto& p : l) v.emplace_back(p->m_iLevel, p->Name, p->Locked, p->Stars, p->HightScore, p->Background);
    return v;
  };
  const std::vector<std::string> texts = {WonProgress(), DataLoader::datadefaut, "", WithField(WonProgress(), 3, 1, "x")};
  std::vector<decltype(fields({}))> first(texts.size());
  PlayerList held;  // one list stays alive across the next loads
  for (size_t t = 0; t < texts.size(); ++t)
    for (int round = 0; round < 3; ++round) {
      SCOPED_TRACE(testing::Message() << "round " << round << " text " << t);
      PlayerList list = LoadFrom(texts[t]);
      ASSERT_EQ(list.size(), 5000u);
      if (round == 0) first[t] = fields(list);
      else ASSERT_EQ(fields(list), first[t]);
      for (int i : {0, 2, 5, 37, 38, 4999}) {
        Player& p = *list[static_cast<size_t>(i)];
        p.m_iLevel = -1, p.Name = "a name too long to be kept in place", p.Locked = !p.Locked;
        p.Stars = 3, p.HightScore = 77, p.Background = 9;
      }
      if (round == 1 && t == 0) held = list;
    }
  EXPECT_EQ(held[0]->HightScore, 77);  // a list still held keeps its own records
  EXPECT_EQ(held[4999]->Name, "a name too long to be kept in place");
}

// A list handed back is rewritten in place by the next load of the same text only when nothing
// else holds a record of it; a record still held anywhere keeps its values, and a list that is
// not one load's own (an entry replaced, another size) is never taken.
TEST_F(ProgressStore, AListHandedBackIsReusedOnlyWhenNothingElseHoldsItsRecords) {
  const std::string text = WonProgress();
  auto changeAll = [](PlayerList& l) {
    for (auto& p : l) p->Stars = 3, p->HightScore = 5, p->Locked = false, p->Name = "changed";
  };
  auto readsAsText = [](const PlayerList& l) {
    return l.size() == 5000u && l[0]->Stars == 2 && l[0]->HightScore == 1000 && l[0]->Name == "1" &&
           l[38]->Locked && l[38]->Stars == 0 && l[4999]->Name == "5000" && l[4999]->Stars == 0;
  };
  struct Case {
    const char* what;
    std::function<void(PlayerList&, std::shared_ptr<Player>&)> before;  // what happens to the list
    bool reused;
  };
  const Case cases[] = {
      {"held by nothing", [](PlayerList&, std::shared_ptr<Player>&) {}, true},
      {"a record held", [](PlayerList& l, std::shared_ptr<Player>& held) { held = l[37]; }, false},
      {"an entry replaced", [](PlayerList& l, std::shared_ptr<Player>&) { l[5] = std::make_shared<Player>(*l[5]); }, false},
      {"two entries swapped", [](PlayerList& l, std::shared_ptr<Player>&) { std::swap(l[1], l[2]); }, false},
      {"an entry dropped", [](PlayerList& l, std::shared_ptr<Player>&) { l.pop_back(); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LoadFrom(text);  // the text is the last read whole
    PlayerList list = LoadFrom(text);
    changeAll(list);
    std::shared_ptr<Player> held;
    c.before(list, held);
    const Player* was = list[0].get();
    PlayerUtils::GiveBack(std::move(list));
    EXPECT_TRUE(list.empty());
    PlayerUtils::GiveBack(PlayerList{});  // an empty one changes nothing
    PlayerList next = LoadFrom(text);
    EXPECT_EQ(next[0].get() == was, c.reused);
    EXPECT_TRUE(readsAsText(next));
    if (held) {
      EXPECT_EQ(held->Stars, 3);
      EXPECT_EQ(held->Name, "changed");
    }
    // Another text never takes a list handed back.
    const Player* given = next[0].get();
    PlayerUtils::GiveBack(std::move(next));
    PlayerList other = LoadFrom(DataLoader::datadefaut);
    EXPECT_NE(other[0].get(), given);
    EXPECT_EQ(other[0]->Stars, 0);
    EXPECT_EQ(other[0]->Name, "1");
  }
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

// Saves one after another write only what changed and copy the rest; whatever changed (a
// field growing or shrinking its text, the first or last record, a missing entry, another
// list), the stored text is every record's own text form, in order.
TEST_F(ProgressStore, EverySaveStoresEachRecordsTextWhateverChangedSinceTheLast) {
  auto listOf = [](int n) {
    PlayerList list;
    for (int i = 0; i < n; ++i) {
      auto p = std::make_shared<Player>();
      p->Locked = i > 2;
      p->Background = i % 3;
      list.push_back(p);
    }
    return list;
  };
  auto textOf = [](const PlayerList& list) {
    std::string s;
    for (const auto& p : list)
      if (p) s += p->ToSaveString();
    return s;
  };
  PlayerList big = listOf(5000), other = big, small = listOf(40);
  other[7] = std::make_shared<Player>(*other[7]);
  other[7]->HightScore = 123456789;
  struct Step {
    const char* what;
    PlayerList* list;
    std::function<void(PlayerList&)> change;
  };
  const std::vector<Step> steps = {
      {"first save", &big, [](PlayerList&) {}},
      {"nothing changed", &big, [](PlayerList&) {}},
      {"a score grows", &big, [](PlayerList& l) { l[0]->Stars = 3, l[0]->HightScore = 85200; }},
      {"the next opens", &big, [](PlayerList& l) { l[1]->Locked = false; }},
      {"a score shrinks", &big, [](PlayerList& l) { l[0]->HightScore = 7; }},
      {"middle and last", &big, [](PlayerList& l) { l[2500]->Background = -12, l[4999]->Stars = 2; }},
      {"negative to small", &big, [](PlayerList& l) { l[2500]->Background = 4; }},
      {"an entry goes", &big, [](PlayerList& l) { l[3].reset(); }},
      {"it comes back", &big, [](PlayerList& l) { l[3] = std::make_shared<Player>(); }},
      {"another list, same size", &other, [](PlayerList&) {}},
      {"a smaller list", &small, [](PlayerList& l) { l[39]->HightScore = 99; }},
      {"the big one again", &big, [](PlayerList& l) { l[4998]->Locked = !l[4998]->Locked; }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change(*step.list);
    PlayerUtils().Save(*step.list);
    ASSERT_EQ(Settings::GetString("DATA"), textOf(*step.list));
  }
  PlayerList none;
  PlayerUtils().Save(none);
  EXPECT_EQ(Settings::GetString("DATA"), "");
  // What a save appends to is kept in front.
  PlayerUtils u;
  u.data = "x";
  u.Save(big);
  EXPECT_EQ(Settings::GetString("DATA"), "x" + textOf(big));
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

TEST_F(ProgressStore, EmptyStringGivesLockedRecordsWithBackgroundTwoButLevelOneOpen) {
  PlayerList list = LoadFrom("");
  ASSERT_EQ(list.size(), 5000u);
  EXPECT_FALSE(list[0]->Locked);
  for (int i = 1; i < 5000; ++i) ASSERT_TRUE(list[i]->Locked) << "level " << i + 1;
  for (const auto& p : list) {
    ASSERT_EQ(p->Background, 2);
    ASSERT_EQ(p->HightScore, 0);
  }
  EXPECT_EQ(DataLoader::m_iCurrentLevel, 1);
  EXPECT_TRUE(errors.empty());
  // Nothing opens level 1 but itself, so a stored "True" cannot lock the player out.
  EXPECT_FALSE(LoadFrom("True,0,0,1,")[0]->Locked);
  EXPECT_EQ(DataLoader::m_iCurrentLevel, 1);
}

TEST_F(ProgressStore, AFieldThatDoesNotReadTakesItsDefaultAndEveryOtherRecordKeepsItsValues) {
  const std::string good = WonProgress();
  const PlayerList want = LoadFrom(good);
  ASSERT_TRUE(errors.empty());
  struct Case { int level, field; std::string text; };
  for (const Case& c : {Case{12, 2, "99999999999"}, Case{12, 1, " 3"}, Case{5, 1, "x"}, Case{20, 2, "9e2"},
                        Case{30, 3, "one"}, Case{30, 3, "2.5"}, Case{40, 0, "Maybe"}, Case{37, 2, ""},
                        Case{1, 1, "3\n"}}) {
    SCOPED_TRACE("level " + std::to_string(c.level) + " field " + std::to_string(c.field) + " \"" + c.text + "\"");
    PlayerList list = LoadFrom(WithField(good, c.level, c.field, c.text));
    ASSERT_EQ(list.size(), 5000u);
    for (int i = 0; i < 40; ++i) {
      const Player& got = *list[i];
      const Player& was = *want[i];
      const bool hit = i + 1 == c.level;
      EXPECT_EQ(got.Stars, hit && c.field == 1 ? 0 : was.Stars) << "level " << i + 1;
      EXPECT_EQ(got.HightScore, hit && c.field == 2 ? 0 : was.HightScore) << "level " << i + 1;
      EXPECT_EQ(got.Background, hit && c.field == 3 ? 2 : was.Background) << "level " << i + 1;
      // Level 40 follows an unwon level, so its own flag counts: unreadable reads as locked.
      EXPECT_EQ(got.Locked, hit && c.field == 0 ? true : was.Locked) << "level " << i + 1;
    }
    if (c.text.empty()) {
      EXPECT_TRUE(errors.empty());  // an empty field is the written default, not a fault
    } else {
      EXPECT_TRUE(Logged("level " + std::to_string(c.level) + " ")) << (errors.empty() ? "" : errors[0]);
    }
  }
}

TEST_F(ProgressStore, OutOfRangeStarsAndScoresAreClampedAndLogged) {
  struct Case { int field; std::string text; int want; };
  for (const Case& c : {Case{1, "4", 3}, Case{1, "-1", 0}, Case{1, "2147483647", 3}, Case{1, "-2147483648", 0},
                        Case{2, "-5", 0}, Case{2, "2147483647", 2147483647}, Case{1, "3", 3}}) {
    SCOPED_TRACE(c.text);
    PlayerList list = LoadFrom(WithField(WonProgress(), 3, c.field, c.text));
    EXPECT_EQ(c.field == 1 ? list[2]->Stars : list[2]->HightScore, c.want);
    const bool inRange = c.text == "3" || (c.text == "2147483647" && c.field == 2);
    EXPECT_EQ(Logged("level 3 "), !inRange);
  }
  // Two records of 2147483647 stars cannot overflow a sum of the list's stars.
  std::string big = "False,2147483647,0,0,False,2147483647,0,0,";
  long long sum = 0;
  for (const auto& p : LoadFrom(big)) sum += p->Stars;
  EXPECT_EQ(sum, 6);
}

TEST_F(ProgressStore, TheTextThatDidNotReadIsKeptBeforeAWinOverwritesIt) {
  const std::string bad = WithField(WonProgress(), 12, 2, "99999999999");
  std::filesystem::path dir = h.dataDir() / "kept";
  std::filesystem::create_directories(dir);
  Settings::Open(dir);
  Settings::SetInt(DataLoader::KEY_FRISTTIME, 1);
  Settings::SetString("DATA", bad);
  DataLoader::LoadLevelList();
  ASSERT_EQ(DataLoader::MyData.size(), 5000u);
  EXPECT_EQ(DataLoader::MyData[36]->Stars, 2);  // 37 won levels are still won
  EXPECT_EQ(DataLoader::m_iCurrentLevel, 38);
  // Two wins later (both store generations rewritten), and a restart.
  DataLoader::MyData[37]->Stars = 1;
  PlayerUtils().Save(DataLoader::MyData);
  ASSERT_TRUE(Settings::Save());
  PlayerUtils().Save(DataLoader::MyData);
  ASSERT_TRUE(Settings::Save());
  Settings::Close();
  Settings::Open(dir);
  EXPECT_EQ(Settings::GetString(PlayerUtils::KEY_UNREAD + "1"), bad);
  EXPECT_TRUE(PlayerUtils::ReadsWhole(Settings::GetString("DATA")));
  DataLoader::LoadLevelList();
  EXPECT_EQ(DataLoader::MyData[37]->Stars, 1);
  EXPECT_FALSE(Settings::HasKey(PlayerUtils::KEY_UNREAD + "2"));  // the mended text reads whole
  Settings::Close();
}

TEST_F(ProgressStore, KeptTextsAreBoundedTheOldestGoingFirstAndNeverKeptTwice) {
  auto bad = [](int n) { return WithField(WonProgress(), n, 1, "bad" + std::to_string(n)); };
  for (int n = 1; n <= 7; ++n) {
    LoadFrom(bad(n));
    LoadFrom(bad(n));  // the same text at the next start is already kept
  }
  for (int slot = 1; slot <= PlayerUtils::kKeptUnread; ++slot)
    EXPECT_EQ(Settings::GetString(PlayerUtils::KEY_UNREAD + std::to_string(slot)), bad(slot + 2)) << slot;
  EXPECT_FALSE(Settings::HasKey(PlayerUtils::KEY_UNREAD + std::to_string(PlayerUtils::kKeptUnread + 1)));
}

TEST_F(ProgressStore, AnOverlongTextIsKeptCutSoFiveCopiesFitTheStore) {
  const std::string huge = WonProgress() + std::string(3 * PlayerUtils::kKeptUnreadBytes, '7');
  LoadFrom(huge);
  const std::string kept = Settings::GetString(PlayerUtils::KEY_UNREAD + "1");
  EXPECT_EQ(kept.size(), PlayerUtils::kKeptUnreadBytes);
  EXPECT_EQ(kept, huge.substr(0, kept.size()));
  EXPECT_TRUE(Logged("only the first"));
  EXPECT_LT(PlayerUtils::kKeptUnread * PlayerUtils::kKeptUnreadBytes, SettingsFile::kMaxFileSize / 2);
}

TEST_F(ProgressStore, ReadsWholeAcceptsOnlyAWholeWellFormedList) {
  PlayerList list = LoadFrom(DataLoader::datadefaut);
  PlayerUtils saver;
  saver.Save(list);
  std::string tooMany;
  for (int i = 0; i < 5001; ++i) tooMany += "False,0,0,0,";
  struct Case { std::string text; bool whole; };
  for (const Case& c : {Case{DataLoader::datadefaut, true}, Case{saver.data, true}, Case{WonProgress(), true},
                        Case{"False,3,85200,0,", true}, Case{"", false}, Case{"garbage,", false},
                        Case{"False,0,0,0", false}, Case{"False,0,0,0,True", false}, Case{"False,0,,0,", false},
                        Case{"False,4,0,0,", false}, Case{"False,0,-1,0,", false}, Case{"Maybe,0,0,0,", false},
                        Case{"False,0,99999999999,0,", false}, Case{tooMany, false}}) {
    EXPECT_EQ(PlayerUtils::ReadsWhole(c.text), c.whole) << c.text.substr(0, 40);
  }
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
    bool opened = i == 0 || list[i - 1]->Stars >= 1;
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

TEST_F(ProgressStore, AFirstRunNeverReplacesAStoredProgress) {
  const std::string mine = WonProgress();
  Settings::DeleteKey(DataLoader::KEY_FRISTTIME);
  Settings::SetString("DATA", mine);
  DataLoader::LoadLevelList();
  EXPECT_EQ(Settings::GetString("DATA"), mine);
  EXPECT_EQ(DataLoader::MyData[36]->Stars, 2);
  EXPECT_EQ(Settings::GetInt(DataLoader::KEY_FRISTTIME, 0), 1);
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
