// The notice when progress cannot be stored: shown once a run, naming the folder, while a store
// that writes shows nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/backend/headless/Harness.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneManager.h"
#include "platform/store/Settings.h"
#include "platform/ui/Text.h"
#include "scenes/GameScenes.h"
#include "shell/SaveNotice.h"

namespace fs = std::filesystem;

namespace {

// A data folder that cannot be made, whoever runs the test: its parent is a regular file.
fs::path BlockedFolder(const Harness& h) {
  const fs::path file = h.dataDir() / "not-a-folder";
  std::ofstream(file) << "x";
  return file / "lustrane";
}

// One change of progress, written out (or refused) before the next frame looks.
void StoreProgress(Harness& h, int level) {
  Settings::SetInt("LASTLEVEL", level);
  h.Step(1);
  Settings::Store().Flush();
}

GameObject* Shown() { return GameObject::Find("SaveNotice/Notice"); }

std::string ShownText() {
  GameObject* panel = Shown();
  Text* text = panel ? panel->GetComponentInChildren<Text>() : nullptr;
  return text ? text->text : "";
}

// Each test makes its harnesses: the notice, a survivor of scene loads, goes with each.
class SaveNoticeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetEcho(false);
    SceneManager::Register("Controllers", [] { AddPersistentControllers(); });
  }
  void TearDown() override {
    SaveNotice::shownThisRun = false;
    SaveNotice::noDataFolder = false;
    SceneManager::Reset(false);
    Log::SetEcho(true);
  }
};

TEST_F(SaveNoticeTest, ShowsOnlyWhenProgressCannotBeStoredAndSaysWhere) {
  struct Case {
    std::string name;
    std::function<fs::path(const Harness&)> folder;  // empty: a folder that works
    bool noDataFolder;
    std::string text;  // "" when no notice may show
  };
  const std::vector<Case> cases = {
      {"a folder that takes the writes", nullptr, false, ""},
      {"a folder under a regular file", BlockedFolder, false,
       "Progress can't be saved to <folder>. It is kept in memory and saving is retried."},
      {"no data folder at all", nullptr, true,
       "Progress can't be saved: there is no data folder. It is kept only until you quit."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Harness h;
    SaveNotice::shownThisRun = false;
    SaveNotice::noDataFolder = c.noDataFolder;
    fs::path folder = c.folder ? c.folder(h) : h.dataDir() / "working";
    Settings::Open(folder);
    h.LoadScene("Controllers");
    StoreProgress(h, 2);
    h.Step(2);
    EXPECT_EQ(Settings::Store().WriteFailing(), c.folder != nullptr);
    std::string expected = c.text;
    if (auto at = expected.find("<folder>"); at != std::string::npos) expected.replace(at, 8, folder.string());
    EXPECT_EQ(ShownText(), expected);
    EXPECT_EQ(Shown() != nullptr, !c.text.empty());
  }
}

TEST_F(SaveNoticeTest, ShowsOnceARunForEightSecondsWhileTheStoreKeepsFailing) {
  Harness h;
  SaveNotice::shownThisRun = false;
  Settings::Open(BlockedFolder(h));
  h.LoadScene("Controllers");
  StoreProgress(h, 2);
  ASSERT_TRUE(h.RunUntil([] { return Shown() != nullptr; }, 0.5f));
  h.RunSeconds(SaveNotice::kShowSeconds - 0.5f);
  EXPECT_NE(Shown(), nullptr) << "gone before its time";
  h.RunSeconds(1.f);
  EXPECT_EQ(Shown(), nullptr) << "still shown after " << SaveNotice::kShowSeconds << " s";

  // Later refusals, and a scene change, bring it back no more in this run.
  StoreProgress(h, 3);
  h.LoadScene("Controllers");
  h.RunSeconds(6.f);
  EXPECT_TRUE(Settings::Store().WriteFailing());
  EXPECT_EQ(Shown(), nullptr);
  EXPECT_EQ(Settings::GetInt("LASTLEVEL"), 3) << "progress is kept in memory";
}

}  // namespace
