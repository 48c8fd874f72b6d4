// The language table, the desktop locale, the shipped strings files and every kind of bad file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "platform/backend/headless/Harness.h"
#include "platform/device/Device.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneManager.h"
#include "platform/res/Resources.h"
#include "progress/GameConfigSetting.h"
#include "services/LanguageHelp.h"

namespace {

// Every language of the table and its file, then the ones that read the default.
const std::vector<std::pair<std::string, std::string>> kTable = {
    {"Afrikaans", "-af"}, {"Arabic", "-ar"}, {"Basque", "-eu"}, {"Belarusian", "-be"}, {"Bulgarian", "-bg"},
    {"Catalan", "-ca"}, {"Chinese", "-zh-rcn"}, {"Chinese (simplified)", "-zh-rcn"},
    {"Chinese (traditional)", "-zh-rtw"}, {"Czech", "-cs"}, {"Danish", "-da"}, {"Dutch", "-nl"},
    {"Estonian", "-et"}, {"Finnish", "-fi"}, {"French", "-fr"}, {"German", "-de"}, {"Greek", "-el"},
    {"Hungarian", "-hu"}, {"Icelandic", "-is"}, {"Indonesian", "-id"}, {"Italian", "-it"}, {"Japanese", "-ja"},
    {"Korean", "-ko"}, {"Latvian", "-lv"}, {"Lithuanian", "-lt"}, {"Norwegian", "-no"}, {"Polish", "-pl"},
    {"Portuguese", "-pt"}, {"Romanian", "-ro"}, {"Russian", "-ru"}, {"Serbo-Croatian", "-hr"}, {"Slovak", "-sk"},
    {"Slovenian", "-sl"}, {"Spanish", "-es"}, {"Swedish", "-sv"}, {"Thai", "-th"}, {"Turkish", "-tr"},
    {"Ukrainian", "-uk"}, {"Vietnamese", "-vi"},
    {"English", ""}, {"Faroese", ""}, {"Hebrew", ""}, {"Unknown", ""}, {"Klingon", ""}, {"", ""}, {"german", ""}};

// Names are matched exactly: "german" in lower case is among the rows that read the default file.
// "Norwegian" gives "values" + "-no" + "/strings", while a language with an empty suffix gives
// plain "values/strings".
TEST(LanguageTable, EveryLanguageReadsItsFolderAndTheRestTheDefault) {
  for (const auto& [language, suffix] : kTable)
    EXPECT_EQ(LanguageHelp::ConvertToLangugeFileName(language), "values" + suffix + "/strings") << language;
}

// Works on the real environment of the test process, so every test here starts with the three
// locale variables unset and ends with them as they were found.
class Locale : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* v : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
      const char* old = std::getenv(v);
      // The value is copied into a string before unsetenv, because the pointer from getenv need
      // not stay valid once the environment changes. An empty optional marks a variable that was
      // not set at all, which is not the same as one set to an empty value.
      saved_.push_back({v, old ? std::optional<std::string>(old) : std::nullopt});
      unsetenv(v);
    }
    Device::SetLanguage("");
  }
  void TearDown() override {
    // A variable that was absent is removed again instead of being set to an empty value.
    for (auto& [k, v] : saved_) v ? setenv(k.c_str(), v->c_str(), 1) : unsetenv(k.c_str());
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(Locale, TheFirstVariableSetDecidesAndCOrPosixNamesNoLanguage) {
  struct Case {
    const char *all, *messages, *lang, *language, *file;
  };
  // Each row gives LC_ALL, LC_MESSAGES and LANG in the order they are asked. With fr_FR, ja_JP and
  // de_DE all set, the answer is French. A "C" in LC_ALL also settles the matter: the German LANG
  // below it is not consulted, and the language is "Unknown".
  const Case cases[] = {
      {nullptr, nullptr, "de_DE.UTF-8", "German", "values-de/strings"},
      {nullptr, nullptr, "zh_TW", "Chinese (traditional)", "values-zh-rtw/strings"},
      {nullptr, nullptr, "zh_CN.UTF-8", "Chinese (simplified)", "values-zh-rcn/strings"},
      {nullptr, nullptr, "pt_BR", "Portuguese", "values-pt/strings"},
      {nullptr, nullptr, "he_IL.UTF-8", "Hebrew", "values/strings"},
      {nullptr, nullptr, "en_GB.UTF-8", "English", "values/strings"},
      {nullptr, nullptr, "C", "Unknown", "values/strings"},
      {nullptr, nullptr, "POSIX", "Unknown", "values/strings"},
      {nullptr, nullptr, "C.UTF-8", "Unknown", "values/strings"},
      {nullptr, nullptr, nullptr, "Unknown", "values/strings"},
      {nullptr, "ja_JP.UTF-8", "de_DE.UTF-8", "Japanese", "values-ja/strings"},
      {"fr_FR", "ja_JP.UTF-8", "de_DE.UTF-8", "French", "values-fr/strings"},
      {"C", nullptr, "de_DE.UTF-8", "Unknown", "values/strings"},
      {"", "", "ko_KR.UTF-8", "Korean", "values-ko/strings"},
  };
  for (const Case& c : cases) {
    // The trace prints LANG first and LC_ALL last. A null becomes "-", since a std::string cannot
    // be built from a null pointer.
    SCOPED_TRACE(std::string(c.lang ? c.lang : "-") + " / " + (c.messages ? c.messages : "-") + " / " + (c.all ? c.all : "-"));
    const char* vals[] = {c.all, c.messages, c.lang};
    const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    // A null removes the variable, so nothing carries over from the row before. Without that, the
    // Japanese LC_MESSAGES of the French row would still be set in the row after it.
    for (int i = 0; i < 3; ++i) vals[i] ? setenv(names[i], vals[i], 1) : unsetenv(names[i]);
    // Nothing is reset between rows, so this also requires that the environment is looked at
    // afresh on each call and not remembered from the first row.
    EXPECT_EQ(Device::Language(), c.language);
    EXPECT_EQ(LanguageHelp::ConvertToLangugeFileName(Device::Language()), c.file);
  }
}

// The shipped files: every folder of the table reads whole, in its own words.
TEST(LanguageFiles, EveryFolderOfTheTableHoldsAllTheRateTexts) {
  // A set, because languages share folders: "Chinese" and "Chinese (simplified)" both use
  // "-zh-rcn", and the last seven rows all use the default. The 46 rows come down to 39 folders.
  std::set<std::string> suffixes;
  for (const auto& [language, suffix] : kTable) suffixes.insert(suffix);
  std::set<std::string> bodies;
  for (const std::string& suffix : suffixes) {
    SCOPED_TRACE(suffix);
    auto r = LanguageHelp::ReadStrings(std::string(LanguageHelp::kRateFolder) + "values" + suffix + "/strings",
                                       LanguageHelp::RateTextNames());
    EXPECT_EQ(r.problem, "");
    EXPECT_EQ(r.texts.size(), LanguageHelp::RateTextNames().size());
    // Indexing would add an empty text if the name were absent, so the size check has to come
    // before this line.
    bodies.insert(r.texts["common_give_5_start_prompt3"]);
  }
  EXPECT_EQ(bodies.size(), suffixes.size());  // no folder is a copy of another
  // The default file says what the game says before any file is read.
  GameConfigSetting defaults;
  auto en = LanguageHelp::ReadStrings(std::string(LanguageHelp::kRateFolder) + "values/strings", LanguageHelp::RateTextNames());
  // The in-class defaults of the settings object are what the game shows until a file is read, so
  // this wording has to be changed in both places together.
  EXPECT_EQ(en.texts["common_give_5_start_prompt3"], defaults.common_give_5_start_prompt3);
  EXPECT_EQ(en.texts["dialog_rate_title3"], "Rate me 5 stars");
  EXPECT_EQ(en.texts["dialog_rate_dislike3"], "Dislike it");
  EXPECT_EQ(en.texts["dialog_rate_nothanks3"], "No, thanks");
  EXPECT_EQ(en.texts["dialog_rate_fivestar3"], "5 stars!");
}

TEST(LanguageFiles, EachUiLanguageHasEveryWordOfTheEnglishFile) {
  // No list of names is passed here, so the reader returns whatever strings the file holds. The
  // English result then serves as the list that the other languages are held to.
  auto en = LanguageHelp::ReadStrings(std::string(LanguageHelp::kUiFolder) + "values/strings");
  // This stops the test at once: with an English file that failed to read, the loops below would
  // have nothing to compare and would pass.
  ASSERT_EQ(en.problem, "");
  ASSERT_GT(en.texts.size(), 40u);
  for (const char* lang : {"German", "French", "Spanish", "Portuguese", "Italian", "Russian", "Japanese", "Korean",
                           "Chinese (simplified)"}) {
    SCOPED_TRACE(lang);
    std::string file = std::string(LanguageHelp::kUiFolder) + LanguageHelp::ConvertToLangugeFileName(lang);
    auto r = LanguageHelp::ReadStrings(file);
    EXPECT_EQ(r.problem, "");
    // Counts the words that are identical in both languages. A few may rightly be the same, so up
    // to seven are let through and eight fail.
    int same = 0;
    for (const auto& [name, text] : en.texts) {
      // Has to come before the indexing below. Indexing an absent name would insert an empty text,
      // which would also spoil the size comparison after the loop.
      ASSERT_TRUE(r.texts.count(name)) << name;
      // A number slot the game fills must survive translation.
      EXPECT_EQ(text.find("{0}") != std::string::npos, r.texts[name].find("{0}") != std::string::npos) << name;
      same += r.texts[name] == text;
    }
    // Every English name has been found by now, so equal sizes mean that the translation has no
    // extra names either.
    EXPECT_EQ(r.texts.size(), en.texts.size());
    EXPECT_LT(same, 8) << "words left in English";
  }
}

// The loaded words are static state of LanguageHelp and outlast a test. English is put back so
// that a later test does not meet the German or Japanese words left here.
class UiWords : public ::testing::Test {
 protected:
  void TearDown() override {
    Resources::ClearOverlays();
    LanguageHelp::LoadUiTexts("English");
  }
};

TEST_F(UiWords, ATranslationFallsBackToEnglishThenToTheCodesDefault) {
  LanguageHelp::LoadUiTexts("German");
  EXPECT_EQ(LanguageHelp::Get("home_play", "PLAY"), "SPIELEN");
  // The slot is filled after the translation is chosen: "12" lands in the German sentence, not in
  // the English default passed beside it.
  EXPECT_EQ(LanguageHelp::Get("lose_failed", "Level {0} failed", "12"), "Level 12 nicht geschafft");
  EXPECT_EQ(LanguageHelp::Get("no_such_word", "Fallback"), "Fallback");
  LanguageHelp::LoadUiTexts("Hebrew");  // no file of its own: English
  // The default is an "x" on purpose, so "PLAY" can only have come from the English file.
  EXPECT_EQ(LanguageHelp::Get("home_play", "x"), "PLAY");
  LanguageHelp::LoadUiTexts("Japanese");
  EXPECT_EQ(LanguageHelp::Get("home_play", "x"), "プレイ");
}

// Bad files: parsed as the reader sees them.
TEST(LanguageBadInput, EachKindOfBadFileKeepsTheAffectedTextsAndSaysWhy) {
  // The names that a file is asked for. A name from this list that the file lacks is itself a
  // problem, as the row "one missing" shows.
  const std::vector<std::string> names = {"a", "b"};
  struct Case {
    const char* what;
    std::string xml;
    std::set<std::string> read;
    const char* problem;  // part of the problem text
  };
  const std::string good = "<resources><string name=\"a\">Alpha</string><string name=\"b\">Beta</string></resources>";
  // Two kinds of fault are told apart. A fault of the whole file yields no texts, even where a
  // complete string came before the break, as in "cut short". A fault of one text costs only that
  // text: "markup" loses a and still returns b. The binary row passes its length of 10 because its
  // two zero bytes would otherwise end the string early. The huge row is well formed but exceeds
  // the limit by the 23 bytes of its tags.
  const Case cases[] = {
      {"good", good, {"a", "b"}, ""},
      {"empty", "", {}, "empty"},
      {"blank", "  \n\t ", {}, "empty"},
      {"not XML", "this is not xml <<", {}, "not XML"},
      {"cut short", "<resources><string name=\"a\">Alpha</string><string name=", {}, "not XML"},
      {"binary", std::string("\x89PNG\r\n\x1a\n\0\0", 10), {}, "not XML"},
      {"huge", "<resources>" + std::string(LanguageHelp::kMaxFileBytes, ' ') + "</resources>", {}, "larger than"},
      {"one missing", "<resources><string name=\"a\">Alpha</string></resources>", {"a"}, "missing b"},
      {"markup", "<resources><string name=\"a\">Al<b>ph</b>a</string><string name=\"b\">Beta</string></resources>",
       {"b"}, "markup in a"},
      {"empty text", "<resources><string name=\"a\"></string><string name=\"b\">Beta</string></resources>", {"b"},
       "empty, too long"},
      {"too long", "<resources><string name=\"a\">" + std::string(LanguageHelp::kMaxTextBytes + 1, 'x') +
                       "</string><string name=\"b\">Beta</string></resources>",
       {"b"}, "too long"},
      {"not UTF-8", "<resources><string name=\"a\">Caf\xe9</string><string name=\"b\">Beta</string></resources>", {"b"},
       "not UTF-8"},
      {"control character", "<resources><string name=\"a\">A&#x1b;[2J</string><string name=\"b\">B</string></resources>",
       {"b"}, "not UTF-8"},
      {"entity bomb", "<!DOCTYPE r [<!ENTITY x \"xxxxxxxx\">]><resources><string name=\"a\">&x;&x;</string></resources>",
       {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto r = LanguageHelp::ParseStrings(c.xml, names);
    // Only the names are compared here; which texts survive is the point, not their wording.
    std::set<std::string> got;
    for (const auto& [k, v] : r.texts) got.insert(k);
    // This row leaves open which names are read and what problem is given, so it skips the checks
    // below.
    if (std::string(c.what) == "entity bomb") {
      // Entities are never expanded into a text.
      for (const auto& [k, v] : r.texts) EXPECT_EQ(v.find("xxxxxxxx"), std::string::npos);
      continue;
    }
    EXPECT_EQ(got, c.read);
    EXPECT_NE(r.problem.find(c.problem), std::string::npos) << r.problem;
    // Finding an empty text inside another always succeeds, so the search above cannot show that a
    // good file gave no problem. Comparing the emptiness of both closes that gap, in both
    // directions.
    EXPECT_EQ(r.problem.empty(), std::string(c.problem).empty()) << r.problem;
  }
  // Escapes of the strings format, and the first of two elements of a name.
  auto r = LanguageHelp::ParseStrings(
      "<resources><string name=\"a\"> It\\'s \\\"fine\\\"\\nnow </string><string name=\"a\">second</string>"
      "<string name=\"b\"><![CDATA[5 < 6]]></string></resources>",
      names);
  // The outer blanks are trimmed, a backslash before a quote is dropped, and a backslash with n
  // becomes a line break. The later element with the same name does not replace the first.
  EXPECT_EQ(r.texts["a"], "It's \"fine\"\nnow");
  // A "<" inside CDATA is plain text and is not taken for markup.
  EXPECT_EQ(r.texts["b"], "5 < 6");
}

// Loads a scene whose one object carries the settings, gathers the language warnings, and offers a
// resource folder under the temporary directory for files made up by a test.
class RateTexts : public ::testing::Test {
 protected:
  void SetUp() override {
    SceneManager::Register("Cfg", [] { GameObject::Create("Cfg")->AddComponent<GameConfigSetting>(); });
    h.LoadScene("Cfg");
    // The listener holds a pointer to this fixture, so TearDown has to remove it before the
    // fixture goes away. It keeps only lines above Info that contain "language:", so other
    // warnings do not upset the counts.
    Log::SetListener([this](Log::Level lv, std::string_view t) {
      if (lv != Log::Level::Info && t.find("language:") != std::string_view::npos) warnings.emplace_back(t);
    });
  }
  void TearDown() override {
    Log::SetListener({});
    SceneManager::Reset(false);
    std::filesystem::remove_all(dir);
  }
  // A file under the rate folder of a resource folder of this test's own.
  void WriteFile(const std::string& folder, const std::string& text) {
    // The file on disk ends in ".xml", while the paths given to the reader stop at "strings".
    auto p = dir / LanguageHelp::kRateFolder / folder / "strings.xml";
    std::filesystem::create_directories(p.parent_path());
    // The stream is a temporary, so the file is flushed and closed at the end of this statement
    // and can be read straight away.
    std::ofstream(p, std::ios::binary) << text;
    // The search path is set on the first write only. The test of unchanging resources depends on
    // this: it rewrites a file and must not touch the search path by doing so.
    if (!added) Resources::SetSearchPath({dir}), added = true;
  }
  Harness h;
  // The process id keeps test processes that run at the same time out of each other's folder.
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("lustrane-lang-" + std::to_string(::getpid()));
  bool added = false;
  std::vector<std::string> warnings;
};

TEST_F(RateTexts, AGoodFileSetsTheTextsAndABadOneKeepsThemWithOneLogLine) {
  auto* cfg = GameConfigSetting::instance;
  ASSERT_NE(cfg, nullptr);
  // A copy, taken before the first WriteFile replaces the search path, so that it can be put back
  // at the end.
  auto saved = Resources::SearchPath();
  // Has to run before WriteFile, while the shipped files can still be found. It also fills the
  // settings with Japanese, so that a text kept later on can be told from a default.
  EXPECT_TRUE(LanguageHelp::ReadRateTexts("values-ja/strings"));
  EXPECT_EQ(cfg->dialog_rate_title3, "星5つで評価する");
  EXPECT_TRUE(warnings.empty());

  WriteFile("values-xx", "<resources><string name=\"dialog_rate_title3\">Five!</string>"
                         "<string name=\"dialog_rate_dislike3\">Bad <i>one</i></string></resources>");
  // 1 << 20 makes 1048576 bytes of "<". The test asks only that the file is refused with one log
  // line, not for which reason.
  WriteFile("values-big", std::string(1 << 20, '<'));
  // False means that the file was not read whole, not that nothing changed: the good title is
  // still taken over.
  EXPECT_FALSE(LanguageHelp::ReadRateTexts("values-xx/strings"));
  EXPECT_EQ(cfg->dialog_rate_title3, "Five!");
  EXPECT_EQ(cfg->dialog_rate_dislike3, "好きじゃない");  // kept from before
  // The six are bytes, not characters: the two Japanese characters take three bytes each in UTF-8.
  EXPECT_EQ(cfg->common_give_5_start_prompt3.substr(0, 6), "私は");
  // Both faults of the file share one line. The assertion also guards the indexing of the first
  // warning below.
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("markup in dialog_rate_dislike3"), std::string::npos) << warnings[0];
  EXPECT_NE(warnings[0].find("missing common_give_5_start_prompt3"), std::string::npos) << warnings[0];

  // A broken file, a folder that does not exist and a path that climbs out of the rate folder all
  // end alike: false, one warning, and the title from the earlier file left in place.
  for (const char* file : {"values-big/strings", "values-none/strings", "../../etc/passwd"}) {
    warnings.clear();
    EXPECT_FALSE(LanguageHelp::ReadRateTexts(file)) << file;
    EXPECT_EQ(warnings.size(), 1u) << file;
    EXPECT_EQ(cfg->dialog_rate_title3, "Five!");
  }
  Resources::SetSearchPath(saved);
}

// With the resources unchanging, a strings file is read once per list of names, and read
// again once the search path changes; what it gives is what a fresh read gives.
TEST_F(RateTexts, UnchangingResourcesReadEachStringsFileOnce) {
  auto saved = Resources::SearchPath();
  // ReadStrings needs the path with the rate folder in front, while ReadRateTexts is given only
  // the part after it.
  const std::string file = std::string(LanguageHelp::kRateFolder) + "values-yy/strings";
  const std::vector<std::string> one = {"dialog_rate_title3"}, two = {"dialog_rate_title3", "dialog_rate_never3"};
  WriteFile("values-yy", "<resources><string name=\"dialog_rate_title3\">A</string></resources>");
  Resources::SetUnchanging(true);
  LanguageHelp::Read first = LanguageHelp::ReadStrings(file, one);
  EXPECT_EQ(first.texts.at("dialog_rate_title3"), "A");
  EXPECT_TRUE(first.problem.empty()) << first.problem;
  WriteFile("values-yy", "<resources><string name=\"dialog_rate_title3\">B</string></resources>");
  // The file holds B by now, yet the same path with the same names still gives the A of the first
  // read.
  EXPECT_EQ(LanguageHelp::ReadStrings(file, one).texts.at("dialog_rate_title3"), "A");
  LanguageHelp::Read other = LanguageHelp::ReadStrings(file, two);  // its own names, its own read
  // B shows that the rewrite did reach the disk, so the A above came from the kept read.
  EXPECT_EQ(other.texts.at("dialog_rate_title3"), "B");
  EXPECT_EQ(other.problem, "missing dialog_rate_never3");
  // The path is the same as before; setting it is enough to drop what was kept.
  Resources::SetSearchPath({dir});
  EXPECT_EQ(LanguageHelp::ReadStrings(file, one).texts.at("dialog_rate_title3"), "B");
  // From here on each read goes to the file, so C shows at once. It also keeps the setting from
  // leaking into later tests.
  Resources::SetUnchanging(false);
  WriteFile("values-yy", "<resources><string name=\"dialog_rate_title3\">C</string></resources>");
  EXPECT_EQ(LanguageHelp::ReadStrings(file, one).texts.at("dialog_rate_title3"), "C");
  Resources::SetSearchPath(saved);
}

}  // namespace
