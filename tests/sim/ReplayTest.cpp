// Replays: ten levels played by the bots, recorded, written, read back and played again to
// the same end state; a changed input shows as a mismatch.
#include <gtest/gtest.h>

#include <filesystem>

#include "sim/Bot.h"
#include "sim/Replay.h"
#include "sim/SimSession.h"

namespace {

// Records a bot's play as a list of inputs and checks that feeding those inputs back gives the
// same final state. The data goes from a played session through Replay::Of to a file, back through
// LoadReplay, and into PlayBack, which returns the end state as JSON. FirstDifference compares two
// such states and gives an empty string when they agree. The last test covers the reader alone,
// with texts it must refuse.
struct Case {
  int level;
  uint64_t seed;
  const char* bot;
};

TEST(Replay, TenLevelsPlayBackIdentically) {
  const Case cases[] = {{1, 1, "hint"},    {2, 2, "greedy"}, {3, 3, "random"},   {10, 4, "greedy"},
                        {57, 5, "hint"},   {400, 6, "greedy"}, {1234, 7, "random"}, {2500, 8, "greedy"},
                        {4321, 9, "hint"}, {5000, 10, "greedy"}};
  const auto dir = std::filesystem::temp_directory_path();
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level) + " bot " + c.bot);
    Replay rec;
    {
      SimSetup setup;
      setup.level = c.level;
      setup.seed = c.seed;
      // The session ends with this block, so the recording has to be taken inside it and must hold
      // all that the playback needs.
      SimSession s(setup);
      auto bot = Bot::Make(c.bot);
      PlayOptions opt;
      opt.maxSeconds = 120;  // long enough for many touches; the end state is compared wherever it is
      PlayLevel(s, *bot, opt);
      rec = Replay::Of(s, c.bot);
    }
    // Without this check a bot that touched nothing would let the comparison pass while proving
    // very little.
    ASSERT_GT(rec.inputs.size(), 4u);
    const std::string path = (dir / ("lustrane-replay-" + std::to_string(c.level) + ".json")).string();
    SaveReplay(rec, path);
    Replay back = LoadReplay(path);
    // The file is removed before the playback, so the loaded replay must already be complete in
    // memory.
    std::filesystem::remove(path);
    ASSERT_EQ(back.inputs.size(), rec.inputs.size());
    nlohmann::json end = PlayBack(back);
    // This check comes first because its failure message shows where the states part; the full
    // comparison after it does not depend on FirstDifference being right.
    EXPECT_EQ(FirstDifference(rec.final, end), "");
    EXPECT_EQ(end, rec.final);
  }
}

TEST(Replay, AShiftedTouchIsAMismatch) {
  SimSetup setup;
  setup.level = 2;
  setup.seed = 3;
  Replay rec;
  {
    SimSession s(setup);
    auto bot = Bot::Make("greedy");
    PlayOptions opt;
    opt.maxSeconds = 30;
    PlayLevel(s, *bot, opt);
    rec = Replay::Of(s, "greedy");
  }
  ASSERT_GE(rec.inputs.size(), 2u);
  // The first swipe now starts one frame later: the game's draws and board drift apart.
  Replay moved = rec;
  // Every event moves by the same one frame, so the gaps between touches stay as they were and
  // only their timing against the game changes.
  for (SimInput& e : moved.inputs) e.frame += 1;
  EXPECT_NE(FirstDifference(rec.final, PlayBack(moved)), "");
}

TEST(Replay, UnreadableFilesNameTheField) {
  // Each text is paired with the start of the error it must cause. Some numbers are picked to look
  // valid after a careless conversion: 4294967297 is 2^32 + 1 and would become level 1 in 32 bits,
  // and 5.9 would be cut to 5. Others break a rule between fields, such as an event at frame 11 of
  // a 10-frame run, frame 2 listed after frame 5, or three frame times for two frames.
  const struct {
    std::string text;
    const char* field;
  } bad[] = {
      {R"({"format":"other"})", "format"},
      {R"({"format":["lustrane-replay"]})", "format"},
      {R"({"format":"lustrane-replay","build":"x","seed":1,"level":0,"mode":"level","frames":1,"events":[]})", "level"},
      {R"({"format":"lustrane-replay","build":"x","seed":1,"level":2,"mode":"level","frames":1,"events":[[1,"fly",0,0]]})",
       "events[0]"},
      {R"({"format":"lustrane-replay","build":"x","seed":1,"level":2,"mode":"level","frames":10,"events":[[5,"down",0,0],[2,"up",0,0]]})",
       "events[1]"},
      {R"({"format":"lustrane-replay","build":"x","seed":1,"level":2,"mode":"level","frames":1})", "events"},
      {R"({"format":"lustrane-replay","build":"x","seed":-1,"level":2,"mode":"level","frames":1,"events":[]})", "seed"},
      {R"({"format":"lustrane-replay","build":"x","seed":1,"level":4294967297,"mode":"level","frames":1,"events":[]})", "level"},
      {R"({"format":"lustrane-replay","build":"x","seed":1,"level":5.9,"mode":"level","frames":1,"events":[]})", "level"},
      {R"({"format":"lustrane-replay","build":"x","seed":1,"level":2,"mode":"level","frames":2147483647,"events":[]})", "frames"},
      {R"({"format":"lustrane-replay","build":"x","seed":1,"level":2,"mode":"level","frames":-1,"events":[]})", "frames"},
      {R"({"format":"lustrane-replay","build":"x","seed":1,"level":2,"mode":"level","frames":10,"events":[[4294967297,"down",0,0]]})",
       "events[0]"},
      {R"({"format":"lustrane-replay","build":"x","seed":1,"level":2,"mode":"level","frames":10,"events":[[11,"down",0,0]]})",
       "events[0]"},
      {R"({"format":"lustrane-replay","build":"x","seed":1,"level":2,"mode":"level","frames":10,"events":[[1,"down",1e300,0]]})",
       "events[0]"},
      {R"({"format":"lustrane-replay","build":"x","seed":1,"level":2,"mode":"level","frames":2,"events":[],"frame_seconds":[0.1,0.1,0.1]})",
       "frame_seconds"},
      {R"({"format":"lustrane-replay","build":"x","seed":1,"level":2,"mode":"level","frames":2,"events":[],"frame_seconds":[0.1,-5]})",
       "frame_seconds[1]"},
      {R"({"format":"lustrane-replay","build":"x","seed":1,"level":2,"mode":"level","frames":1,"events":[],"final":[1]})", "final"},
      {R"({"format":"lustrane-replay","build":"x","seed":1,"level":2,"mode":"level","frames":1,"events":[],"final":)" +
           std::string(100000, '[') + std::string(100000, ']') + "}",
       "(file)"},
  };
  for (const auto& b : bad) {
    try {
      ParseReplayText(b.text);
      // Reached only when nothing was thrown. The text is cut to 160 characters because the nested
      // case is over 200000 long.
      ADD_FAILURE() << "read: " << b.text.substr(0, 160);
    } catch (const std::runtime_error& e) {
      // Searching backwards from position 0 can match only at the very start, so the result is 0
      // exactly when the message begins with the field.
      EXPECT_EQ(std::string(e.what()).rfind(b.field, 0), 0u) << e.what();
    }
  }
}

}  // namespace
