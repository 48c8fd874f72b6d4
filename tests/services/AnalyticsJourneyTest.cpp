// A journey of ten levels through the screens a player sees, with the desktop analytics
// service: the events file holds, for every level, its events in the order of the game's
// timeline (start, grid built, win, complete, pass), and nothing else in between.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/engine/ServiceRegistry.h"
#include "platform/services/DesktopAnalytics.h"
#include "sim/Journey.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// One line of text per analytics line: "event NAME", "progression STATUS LEVEL", ...
std::vector<std::string> Events(const fs::path& file) {
  std::vector<std::string> out;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    json j = json::parse(line);
    const std::string kind = j["kind"];
    if (kind == "event") {
      std::string s = "event " + j["name"].get<std::string>();
      for (const auto& p : j["params"]) s += " " + p[0].get<std::string>() + "=" + p[1].get<std::string>();
      out.push_back(s);
    } else if (kind == "progression") {
      out.push_back("progression " + j["status"].get<std::string>() + " " + j["progression"].get<std::string>());
    } else if (kind == "property") {
      out.push_back("property " + j["name"].get<std::string>() + "=" + j["value"].get<std::string>());
    } else {
      out.push_back(kind);
    }
  }
  return out;
}

TEST(AnalyticsJourney, TenLevelsLeaveTheirEventsInOrder) {
  const fs::path dir = fs::temp_directory_path() / ("lustrane-analytics-journey-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  auto a = std::make_shared<DesktopAnalytics>(dir, "");
  ServiceRegistry::Provide<IEventAnalytics>(a);
  ServiceRegistry::Provide<IProgressionAnalytics>(a);
  JourneyOptions o;
  o.levels = 10;
  std::ostringstream out, err;
  ASSERT_EQ(RunJourney(o, out, err), 0) << err.str();
  ServiceRegistry::Clear();
  const std::vector<std::string> ev = Events(dir / "analytics" / "events.jsonl");
  ASSERT_FALSE(ev.empty());
  EXPECT_EQ(ev.front(), "init");  // the second service starts before any level event
  size_t at = 0;
  for (int n = 1; n <= 10; ++n) {
    SCOPED_TRACE("level " + std::to_string(n));
    const std::string L = std::to_string(n);
    // A level may be played more than once; its won play is the last start before its pass.
    const std::string pass = "event kav_level_" + L + "_pass";
    auto passAt = std::find(ev.begin() + at, ev.end(), pass);
    ASSERT_NE(passAt, ev.end());
    auto startAt = std::find(std::make_reverse_iterator(passAt), ev.rend(), "progression start Level " + L);
    ASSERT_NE(startAt, ev.rend());
    std::vector<std::string> play(startAt.base() - 1, passAt + 1);
    ASSERT_GE(play.size(), 6u);
    EXPECT_EQ(play[0], "progression start Level " + L);
    EXPECT_EQ(play[1], "event kav_level_" + L + "_start");
    EXPECT_EQ(play[2], "event kav_AT_SCENE_PLAY");
    const std::string win = "event AND_LevelComplete_WIN Version=" LUSTRANE_APP_VERSION_TEXT " Complete_Level=Win_level_" + L;
    EXPECT_EQ(play[play.size() - 3].rfind(win, 0), 0u) << play[play.size() - 3];
    EXPECT_EQ(play[play.size() - 2], "progression complete Level " + L);
    EXPECT_EQ(play.back(), pass);
    at = static_cast<size_t>(passAt - ev.begin()) + 1;
  }
  // The home screen and the map announced themselves.
  EXPECT_NE(std::find(ev.begin(), ev.end(), "event kav_AT_SCENE_HOME"), ev.end());
  EXPECT_NE(std::find(ev.begin(), ev.end(), "property Player_Current_Screen=AND_HomeScene"), ev.end());
  EXPECT_NE(std::find(ev.begin(), ev.end(), "event kav_AT_SCENE_MAP"), ev.end());
  // LUSTRANE_KEEP_EVENTS=FILE keeps a copy of the events file to look at.
  if (const char* keep = std::getenv("LUSTRANE_KEEP_EVENTS")) fs::copy_file(dir / "analytics" / "events.jsonl", keep, fs::copy_options::overwrite_existing);
  fs::remove_all(dir);
}

}  // namespace
