// The play scene's words come from the language files: the HUD, the pause screen, the revive
// offer, the result screens, the captions, the level-1 help and the hint offer all speak the
// loaded language, and a word a file lacks shows in English.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../board/BoardFixture.h"
#include "platform/engine/GameObject.h"
#include "platform/res/Resources.h"
#include "platform/ui/Text.h"
#include "play/Timer.h"
#include "services/LanguageHelp.h"

namespace {

class PlayWords : public BoardFixture {
 protected:
  void TearDown() override {
    BoardFixture::TearDown();
    Resources::ClearOverlays();
    LanguageHelp::LoadUiTexts("English");
  }

  // The text at `path` under one of the scene's screens or canvases.
  static std::string TextAt(const std::string& root, const std::string& path) {
    GameObject* base = nullptr;
    if (Timer* t = Timer::timer) {
      if (root == "PauseUI") base = t->PauseUI.get();
      if (root == "ReviveMenuUI") base = t->ReviveMenuUI.get();
      if (root == "WinUI") base = t->WinUI.get();
      if (root == "LoseUI") base = t->LoseUI.get();
      if (root == "MenuHelp") base = t->objMenuHelp.get();
      if (root == "TxLevelComplete") base = t->objTxLevelComplete.get();
      if (root == "Nomove") base = t->Nomove.get();
    }
    if (!base) base = GameObject::Find(root);
    if (!base) return "<no " + root + ">";
    Transform* at = base->transform.Find(path);
    Text* text = at ? at->gameObject->GetComponent<Text>() : nullptr;
    return text ? text->text : "<no text at " + root + "/" + path + ">";
  }

  struct Word {
    const char* root;
    const char* path;
    const char* english;
    const char* german;
  };
  // Level 2 in level mode: its ribbons and captions.
  static const std::vector<Word>& Words() {
    static const std::vector<Word> words = {
        {"PlayCanvas", "Hud/SCORECaption", "SCORE", "PUNKTE"},
        {"PlayCanvas", "Hud/BESTCaption", "BEST", "BESTWERT"},
        {"PauseUI", "Panel/Title", "PAUSED", "PAUSE"},
        {"PauseUI", "Panel/Resume/Label", "RESUME", "WEITER"},
        {"PauseUI", "Panel/Restart/Label", "RETRY", "NOCHMAL"},
        {"ReviveMenuUI", "Panel/Title", "OUT OF TIME!", "ZEIT ABGELAUFEN!"},
        {"ReviveMenuUI", "Panel/Offer2", "135 more seconds", "135 Sekunden mehr"},
        {"ReviveMenuUI", "Panel/Revive/Label", "REVIVE", "WEITER"},
        {"ReviveMenuUI", "Panel/No/Label", "NO THANKS", "NEIN DANKE"},
        {"WinUI", "Panel/Complete", "COMPLETE!", "GESCHAFFT!"},
        {"WinUI", "Panel/TimeBonusCaption", "TIME BONUS", "ZEITBONUS"},
        {"LoseUI", "Panel/Ribbon/Text", "OUT OF TIME", "ZEIT ABGELAUFEN"},
        {"LoseUI", "Panel/Sub", "Level 2 failed", "Level 2 nicht geschafft"},
        {"MenuHelp", "Panel/Close/Label", "PLAY!", "LOS!"},
        {"TxLevelComplete", "Text", "LEVEL COMPLETE!", "LEVEL GESCHAFFT!"},
        {"Nomove", "Text", "NO MORE MOVES", "KEINE ZÜGE MEHR"},
        {"BoardCanvas", "RequestHintTable/Panel/Title", "More hints", "Mehr Tipps"},
        {"BoardCanvas", "RequestHintTable/Panel/btnYes1/btnYes1Label", "Watch", "Ansehen"},
    };
    return words;
  }
};

TEST_F(PlayWords, SwitchingTheLanguageChangesEveryScreenOfThePlayScene) {
  for (const char* lang : {"English", "German", "Japanese", "English"}) {
    SCOPED_TRACE(lang);
    LanguageHelp::LoadUiTexts(lang);
    Start(FullMap());
    Step(2);
    for (const Word& w : Words()) {
      const std::string shown = TextAt(w.root, w.path);
      const std::string where = std::string(w.root) + "/" + w.path;
      const std::string l = lang;
      if (l == "English") {
        EXPECT_EQ(shown, w.english) << where;
      } else if (l == "German") {
        EXPECT_EQ(shown, w.german) << where;
      } else {
        EXPECT_FALSE(shown.empty()) << where;
        EXPECT_NE(shown, w.english) << where;
        EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](char c) { return (c & 0x80) != 0; }))
            << where << ": " << shown;  // in its own script
      }
    }
    h.reset();
  }
}

TEST_F(PlayWords, AWordMissingFromTheFilesKeepsItsEnglishDefault) {
  // A German file with one word, over an English file with one other word, in a folder searched
  // first: the rest falls back to the code's own English.
  const auto dir = std::filesystem::temp_directory_path() / ("lustrane-words-" + std::to_string(::getpid()));
  auto write = [&](const std::string& folder, const std::string& xml) {
    auto p = dir / LanguageHelp::kUiFolder / folder / "strings.xml";
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << xml;
  };
  write("values", R"(<resources><string name="pause_title">HOLD ON</string></resources>)");
  write("values-de", R"(<resources><string name="pause_resume">WEITER</string></resources>)");
  const auto saved = Resources::SearchPath();
  std::vector<std::filesystem::path> path{dir};
  path.insert(path.end(), saved.begin(), saved.end());
  Resources::SetSearchPath(path);
  LanguageHelp::LoadUiTexts("German");
  Resources::SetSearchPath(saved);
  std::filesystem::remove_all(dir);

  Start(FullMap());
  Step(2);
  EXPECT_EQ(TextAt("PauseUI", "Panel/Resume/Label"), "WEITER");
  EXPECT_EQ(TextAt("PauseUI", "Panel/Title"), "HOLD ON");  // only the English file has it
  for (const Word& w : Words()) {
    const std::string where = std::string(w.root) + "/" + w.path;
    if (where == "PauseUI/Panel/Resume/Label" || where == "PauseUI/Panel/Title") continue;
    EXPECT_EQ(TextAt(w.root, w.path), w.english) << where;
  }
}

}  // namespace
