// Where log lines go: the terminal only from the echo level up, the file and the listener
// every line whatever the echo level.
#include "platform/engine/Log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class LogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "log-test-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    Log::SetFile(dir / "lustrane.log");
    Log::SetListener([this](Log::Level, std::string_view text) { heard.emplace_back(text); });
    // Swapping the buffer of cerr catches what the log would print on the terminal. The old buffer
    // is kept, as it has to be put back.
    old = std::cerr.rdbuf(terminal.rdbuf());
  }
  void TearDown() override {
    // Comes first: cerr must not go on pointing at a buffer that dies with this fixture.
    std::cerr.rdbuf(old);
    Log::SetEchoLevel(Log::Level::Info);
    Log::SetListener(nullptr);
    // Lets go of the log file before its folder is removed.
    Log::SetFile({});
    fs::remove_all(dir);
  }
  std::string File() const {
    std::ifstream in(dir / "lustrane.log");
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

  fs::path dir;
  std::ostringstream terminal;
  std::streambuf* old = nullptr;
  std::vector<std::string> heard;
};

TEST_F(LogTest, TheTerminalGetsLinesFromTheEchoLevelUpTheFileAndListenerEveryLine) {
  // The expected lines include the prefix and line end that the log adds: "warn: " and "error: ",
  // but nothing for Info.
  const std::string info = "ads: a house ad loaded\n", warn = "warn: a picture was refused\n",
                    error = "error: write-out failed\n";
  struct Case {
    Log::Level from;
    std::string terminal;
  };
  for (const Case& c : {Case{Log::Level::Info, info + warn + error}, Case{Log::Level::Warn, warn + error},
                        Case{Log::Level::Error, error}}) {
    SCOPED_TRACE("echo from level " + std::to_string(static_cast<int>(c.from)));
    // Detaching, deleting and attaching again gives each case an empty file, so File() never sees
    // lines from the case before.
    Log::SetFile({});
    fs::remove(dir / "lustrane.log");
    Log::SetFile(dir / "lustrane.log");
    terminal.str("");
    heard.clear();
    Log::SetEchoLevel(c.from);
    Log::Info("ads: a house ad loaded");
    Log::Warn("a picture was refused");
    Log::Error("write-out failed");
    EXPECT_EQ(terminal.str(), c.terminal);
    // Stays the same in all three cases, while the terminal drops from three lines to two and then
    // one.
    EXPECT_EQ(File(), info + warn + error);
    EXPECT_EQ(heard.size(), 3u);
  }
}

}  // namespace
