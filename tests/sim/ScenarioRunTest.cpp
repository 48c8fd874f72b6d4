// Running scenarios: a dump holds exactly the listed keys, expectations that fail are
// reported with the dump and key, and a board that cannot be placed stops the run.
#include <gtest/gtest.h>

#include <set>

#include "sim/ScenarioRunner.h"

namespace {

// Code 1 is a plain cell of type 1 with effect 0, which a dump shows as 1/0.
const char* kFull = R"(["1,1,1,1,1,1,1","1,1,1,1,1,1,1","1,1,1,1,1,1,1","1,1,1,1,1,1,1","1,1,1,1,1,1,1",
                        "1,1,1,1,1,1,1","1,1,1,1,1,1,1","1,1,1,1,1,1,1","1,1,1,1,1,1,1"])";

// The scenario is spliced together as text, so steps must be a whole JSON array and extra, when
// given, must begin with its own comma.
ScenarioRun RunSteps(const std::string& steps, const std::string& extra = "") {
  return RunScenario(ParseScenarioText(std::string(R"({"level":2,"seed":1,"map":)") + kFull + extra +
                                       R"(,"steps":)" + steps + "}"));
}

TEST(ScenarioRun, DumpsHoldExactlyTheListedKeys) {
  ScenarioRun r = RunSteps(R"([{"until":"playing","max_seconds":5},{"dump":"a","prefs":["LASTLEVEL","NOPE"]},{"frames":3},{"dump":"b"}])");
  ASSERT_EQ(r.error, "");
  ASSERT_TRUE(r.failures.empty()) << r.failures.front();
  ASSERT_EQ(r.dumps.size(), 2u);
  const std::set<std::string> want(DumpKeys().begin(), DumpKeys().end());
  for (const auto& d : r.dumps) {
    std::set<std::string> got;
    for (auto it = d.begin(); it != d.end(); ++it) got.insert(it.key());
    EXPECT_EQ(got, want);
    EXPECT_EQ(d["board"].size(), 9u);
    EXPECT_EQ(d["cells"][0], "1/0 1/0 1/0 1/0 1/0 1/0 1/0");
  }
  EXPECT_EQ(r.dumps[0]["label"], "a");
  // Only the three-frame step lies between the dumps, so a difference of exactly 3 also shows that
  // taking a dump advances no frame.
  EXPECT_EQ(r.dumps[1]["frame"].get<int>() - r.dumps[0]["frame"].get<int>(), 3);
  // A pref that was asked for but never stored is still listed, as null.
  EXPECT_TRUE(r.dumps[0]["prefs"]["NOPE"].is_null());
  EXPECT_TRUE(r.dumps[0]["prefs"].contains("LASTLEVEL"));
  // What the log said before the first dump is in it, and only there.
  EXPECT_FALSE(r.dumps[0]["log"].empty());
  EXPECT_TRUE(r.dumps[1]["log"].empty());
}

TEST(ScenarioRun, PrefsBeforeTheRunAreStored) {
  ScenarioRun r = RunSteps(R"([{"frames":1},{"dump":"a","prefs":["X","Y"]}])", R"(,"prefs":{"X":7,"Y":"text"})");
  ASSERT_EQ(r.dumps.size(), 1u);
  EXPECT_EQ(r.dumps[0]["prefs"]["X"], 7);
  EXPECT_EQ(r.dumps[0]["prefs"]["Y"], "text");
}

TEST(ScenarioRun, UnmetExpectationsAndConditionsAreFailures) {
  // Half a second is too short to win; the missed wait is recorded as a failure and the run still
  // goes on to the dump.
  ScenarioRun r = RunSteps(R"([{"until":"win-screen","max_seconds":0.5},
    {"dump":"d","expect":{"Score":5,"GameState":0,"screens":["WinUI"],"prefs":{"DATA":"nothing like it\u2026"}},"prefs":["DATA"]}])");
  ASSERT_EQ(r.error, "");
  ASSERT_EQ(r.failures.size(), 4u);
  EXPECT_NE(r.failures[0].find("steps[0].until"), std::string::npos);
  // The dump's failures, one per unmet key; GameState 0 holds.
  for (const char* key : {"Score is 0", "screens is []", "prefs is {"}) {
    int n = 0;
    // Starts at 1 to leave out the wait's failure; each message quotes the value found, so exactly
    // one may match.
    for (size_t i = 1; i < r.failures.size(); ++i) n += r.failures[i].find(key) != std::string::npos;
    EXPECT_EQ(n, 1) << key;
  }
}

TEST(ScenarioRun, ABoardThatCannotBePlacedStopsTheRunNamingTheStep) {
  // The first text row is the top one, so its leading 0 is a hole at x = 0, y = 8.
  const std::string hole = R"(["0,1,1,1,1,1,1","1,1,1,1,1,1,1","1,1,1,1,1,1,1","1,1,1,1,1,1,1","1,1,1,1,1,1,1",
                               "1,1,1,1,1,1,1","1,1,1,1,1,1,1","1,1,1,1,1,1,1","1,1,1,1,1,1,1"])";
  ScenarioRun r = RunScenario(ParseScenarioText(R"({"level":2,"map":)" + hole + R"(,"steps":[{"frames":100},
    {"board":["1 ? ? ? ? ? ?","? ? ? ? ? ? ?","? ? ? ? ? ? ?","? ? ? ? ? ? ?","? ? ? ? ? ? ?","? ? ? ? ? ? ?",
              "? ? ? ? ? ? ?","? ? ? ? ? ? ?","? ? ? ? ? ? ?"]},{"dump":"never"}]})"));
  // rfind from position 0 can match only at the start; steps count from zero, so the board after
  // the frames step is steps[1].
  EXPECT_EQ(r.error.rfind("steps[1].board: ", 0), 0u) << r.error;
  EXPECT_NE(r.error.find("(0, 8)"), std::string::npos) << r.error;
  EXPECT_TRUE(r.dumps.empty());
}

}  // namespace
