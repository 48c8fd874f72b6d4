// Scenario files: what reads, and that a malformed one names the field at fault.
#include <gtest/gtest.h>

#include "sim/Scenario.h"

namespace {

// Gives scenario texts to the parser and checks both outcomes: a Scenario holding what the text
// said, or a ScenarioError whose field is the path to the faulty value. Steps keep the order of
// the text, so the tests reach them by index. In the tables of bad input, getting past the call
// without an exception is itself the failure. The board here is nine rows of seven cells, pasted
// into the larger text of the first test.
const char* kBoard = R"(["0 1 2 3 4 5 0","1 2 3 4 5 0 1","2 3 4 5 0 1 2","3 4 5 0 1 2 3","4 5 0 1 2 3 4",
                         "5 0 1 2 3 4 5","0 1 2 3 4 5 0","1 2 3 4 5 0 1","3b 2r M S ? . 4t"])";

TEST(ScenarioParse, ReadsEveryStepKind) {
  std::string text = std::string(R"({"mode":"classic","level":7,"seed":99,
    "map":["1,1,1,1,1,1,1","1,1,1,1,1,1,1","1,1,1,1,1,1,1","1,1,1,1,1,1,1","1,1,1,1,1,1,1",
           "1,1,1,1,1,1,1","1,1,1,1,1,1,1","1,1,1,1,1,1,1","0,14,25,-1,3,1,1"],
    "progress":"","prefs":{"UseHint":1,"X":"y"},
    "steps":[{"frames":3},{"seconds":1.5},{"until":"settled","max_seconds":5},{"board":)") +
                     kBoard + R"(},
      {"draws":[1,2]},{"values":[0.5]},{"swipe":[0,0,1,0]},{"tap":[3,4]},{"press":[1,1]},{"release":[1,2]},
      {"swipe_px":[10.5,20,30,40]},{"back":true},{"button":"BtnPause"},{"dump":"end","prefs":["DATA"]}]})";
  Scenario sc = ParseScenarioText(text);
  EXPECT_EQ(sc.mode, "classic");
  EXPECT_EQ(sc.level, 7);
  EXPECT_EQ(sc.seed, 99u);
  // A missing map has to stop the test here, since the next check reads through the optional.
  ASSERT_TRUE(sc.map.has_value());
  EXPECT_EQ((*sc.map)[8], "0,14,25,-1,3,1,1");
  // The steps below are read by index from 0 (frames) to 13 (dump), so a wrong count must end the
  // test before an access runs past the end.
  ASSERT_EQ(sc.steps.size(), 14u);
  using K = ScenarioStep::Kind;
  EXPECT_EQ(sc.steps[0].frames, 3);
  EXPECT_FLOAT_EQ(sc.steps[1].seconds, 1.5f);
  EXPECT_EQ(sc.steps[2].until, "settled");
  EXPECT_FLOAT_EQ(sc.steps[2].maxSeconds, 5.f);
  EXPECT_EQ(sc.steps[3].board[8], "3b 2r M S ? . 4t");
  EXPECT_EQ(sc.steps[4].draws, (std::vector<int>{1, 2}));
  EXPECT_EQ(sc.steps[6].kind, K::Swipe);
  EXPECT_FLOAT_EQ(sc.steps[6].xy[2], 1.f);
  EXPECT_EQ(sc.steps[10].kind, K::SwipePx);
  EXPECT_FLOAT_EQ(sc.steps[10].xy[0], 10.5f);
  EXPECT_EQ(sc.steps[12].name, "BtnPause");
  EXPECT_EQ(sc.steps[13].prefs, (std::vector<std::string>{"DATA"}));
}

TEST(ScenarioParse, ReadsTheMapFieldsAndSteps) {
  Scenario sc = ParseScenarioText(R"({"scene":"MapScene_World2","entry":"switch-per","steps":[
      {"until":"map-ready"},{"until":"scene:HomeScene"},{"tap_level":37},
      {"drag_px":[10,20,30,40],"seconds":0.5},{"drag_px":[1,2,3,4]},{"dump":"d","buttons":[1,500]}]})");
  EXPECT_EQ(sc.scene, "MapScene_World2");
  EXPECT_EQ(sc.entry, "switch-per");
  using K = ScenarioStep::Kind;
  ASSERT_EQ(sc.steps.size(), 6u);
  // The prefix stays in the stored text; it is not split off from the scene name.
  EXPECT_EQ(sc.steps[1].until, "scene:HomeScene");
  EXPECT_EQ(sc.steps[2].kind, K::TapLevel);
  EXPECT_EQ(sc.steps[2].level, 37);
  EXPECT_EQ(sc.steps[3].kind, K::DragPx);
  EXPECT_FLOAT_EQ(sc.steps[3].xy[3], 40.f);
  EXPECT_FLOAT_EQ(sc.steps[3].seconds, 0.5f);
  // This drag gives no seconds, so 0.25 is the default, while the drag before it keeps its own
  // 0.5.
  EXPECT_FLOAT_EQ(sc.steps[4].seconds, 0.25f);
  EXPECT_EQ(sc.steps[5].buttons, (std::vector<int>{1, 500}));
  Scenario plain = ParseScenarioText(R"({"steps":[]})");
  EXPECT_EQ(plain.scene, "PlayScene");
  EXPECT_EQ(plain.entry, "home");
}

TEST(ScenarioParse, MalformedScenariosNameTheField) {
  struct Case { const char* text; const char* field; };
  // Paths join names with dots and count list entries from 0; an empty name is written as two
  // quotes. A list of the wrong length is blamed as a whole, a bad entry by its index: column 7 in
  // a swipe gives swipe[2], as columns run from 0 to 6. Run length adds up over the steps: ten
  // million frames pass alone, and one more second is blamed on steps[1]. A number too large for a
  // double, such as 1e500, fails as the file, even inside a step.
  const Case cases[] = {
      {R"([1,2])", "(scenario)"},
      {R"({"mode":"level"})", "steps"},
      {R"({"mode":"arcade","steps":[]})", "mode"},
      {R"({"level":0,"steps":[]})", "level"},
      {R"({"level":5001,"steps":[]})", "level"},
      {R"({"seed":-3,"steps":[]})", "seed"},
      {R"({"map":["1,1"],"steps":[]})", "map"},
      {R"({"map":["1,1,1,1,1,1,1","1,1,1,1,1,1,1","1,1,1,1,1,1,1","1,1,1,1,1,1,1","1,1,1,1,1,1,1",
                  "1,1,1,1,1,1,1","1,1,1,1,1,1,1","1,1,1,1,1,1,1","1,1,x,1,1,1,1"],"steps":[]})", "map[8]"},
      {R"({"steps":[{"frames":2},{"wait":1}]})", "steps[1]"},
      {R"({"steps":[{"frames":-1}]})", "steps[0].frames"},
      {R"({"steps":[{"until":"forever"}]})", "steps[0].until"},
      {R"({"steps":[{"until":"scene:"}]})", "steps[0].until"},
      {R"({"steps":[{"until":"scene:Nowhere"}]})", "steps[0].until"},
      {R"({"scene":"Nowhere","steps":[]})", "scene"},
      {R"({"scene":7,"steps":[]})", "scene"},
      {R"({"entry":"sideways","steps":[]})", "entry"},
      {R"({"steps":[{"tap_level":0}]})", "steps[0].tap_level"},
      {R"({"steps":[{"tap_level":"7"}]})", "steps[0].tap_level"},
      {R"({"steps":[{"drag_px":[1,2,3]}]})", "steps[0].drag_px"},
      {R"({"steps":[{"drag_px":[1,2,3,4],"seconds":-1}]})", "steps[0].seconds"},
      {R"({"steps":[{"dump":"d","buttons":[1,5001]}]})", "steps[0].buttons[1]"},
      {R"({"steps":[{"dump":"d","buttons":"all"}]})", "steps[0].buttons"},
      {R"({"steps":[{"swipe":[0,0,7,0]}]})", "steps[0].swipe[2]"},
      {R"({"steps":[{"swipe":[0,0,1]}]})", "steps[0].swipe"},
      {R"({"steps":[{"tap":[1,9]}]})", "steps[0].tap[1]"},
      {R"({"steps":[{"board":["0 0 0 0 0 0 0"]}]})", "steps[0].board"},
      {R"({"steps":[{"board":["0 0 0 0 0 0 0","0 0 0 0 0 0 0","0 0 0 0 0 0 0","0 0 0 0 0 0 0","0 0 0 0 0 0 0",
                             "0 0 0 0 0 0 0","0 0 0 0 0 0 0","0 0 0 0 0 0 0","0 0 0 0 0 0 7"]}]})", "steps[0].board[8]"},
      {R"({"steps":[{"draws":[1,"2"]}]})", "steps[0].draws[1]"},
      {R"({"steps":[{"dump":"x","prefs":"DATA"}]})", "steps[0].prefs"},
      {R"({"prefs":{"A":[1]},"steps":[]})", "prefs.A"},
      {R"({"steps":[],"extra":1})", "extra"},
      {R"({"steps":[)", "(file)"},
      {R"(1e500)", "(file)"},
      {R"({"steps":[{"seconds":1e500}]})", "(file)"},
      {R"({"level":4294967297,"steps":[]})", "level"},
      {R"({"level":5.9,"steps":[]})", "level"},
      {R"({"steps":[{"draws":[18446744073709551615]}]})", "steps[0].draws[0]"},
      {R"({"steps":[],"":1})", "\"\""},
      {R"({"prefs":{"":[1]},"steps":[]})", "prefs.\"\""},
      {R"({"steps":[{"dump":"x","expect":{"":1}}]})", "steps[0].expect.\"\""},
      {R"({"steps":[{"frames":10000000},{"seconds":1}]})", "steps[1]"},
      {R"({"steps":[{"until":"settled","max_seconds":1000000},{"until":"settled","max_seconds":1000000}]})", "steps[0]"},
  };
  for (const Case& c : cases) {
    try {
      ParseScenarioText(c.text);
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const ScenarioError& e) {
      // The whole path must match, so naming only the step or the list around the bad value is not
      // enough.
      EXPECT_EQ(e.field, c.field) << c.text << " -> " << e.what();
    }
  }
}

// Deep nesting is refused while it is read, before a deep value exists to overflow the stack.
TEST(ScenarioParse, NestingDeeperThanAnyScenarioIsRefused) {
  // A null field marks a text that must be accepted.
  struct Case { std::string text; const char* field; };
  // Gives lists nested to the asked depth: 2 makes [[]].
  auto deep = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
  // The last case guards against a limit set too low: 40 lists inside the four levels around them,
  // 44 in all, must still read.
  const Case cases[] = {
      {R"({"steps":[{"dump":"x","expect":{"label":)" + deep(200000) + "}}]}", "(file)"},
      {deep(100000), "(file)"},
      {R"({"steps":[{"dump":"x","expect":{"label":)" + deep(40) + "}}]}", nullptr},
  };
  for (const Case& c : cases) {
    try {
      Scenario sc = ParseScenarioText(c.text);
      // Half the length is roughly the depth, and it keeps a text of up to 400000 characters out
      // of the message.
      EXPECT_EQ(c.field, nullptr) << "accepted nesting of " << c.text.size() / 2;
    } catch (const ScenarioError& e) {
      // This must come before the comparison below, because comparing a string with a null pointer
      // is undefined.
      ASSERT_NE(c.field, nullptr) << e.what();
      EXPECT_EQ(e.field, c.field) << e.what();
    }
  }
}

TEST(ScenarioParse, FilesThatAreNotRegularAreRefused) {
  // The three paths are a device that never ends, a path that does not exist and a directory.
  // Reading the first to its end would never finish, so the refusal cannot wait for the contents.
  for (const char* path : {"/dev/zero", "/nonexistent/scenario.json", "/tmp"}) {
    try {
      ReadScenarioFile(path);
      ADD_FAILURE() << "read " << path;
    } catch (const ScenarioError& e) {
      // The field is the same one used for text that is not valid JSON, as there is no place
      // inside the scenario to point at.
      EXPECT_EQ(e.field, "(file)") << e.what();
    }
  }
}

}  // namespace
