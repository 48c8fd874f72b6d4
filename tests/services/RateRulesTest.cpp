// The rate prompts: when the map's popup is due, what each answer of the three rate screens
// stores, opens and reports, and the play-scene menu's frozen clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/backend/headless/Harness.h"
#include "platform/device/Device.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ServiceRegistry.h"
#include "platform/services/ScriptedReview.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/store/Settings.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "progress/CameraMovement.h"
#include "progress/GameConfigSetting.h"
#include "progress/PLayerInfo.h"
#include "scenes/GameScenes.h"
#include "scenes/ShellPopups.h"
#include "services/Analytics.h"
#include "services/ControlRate.h"
#include "services/GameConfigAds.h"
#include "services/LanguageHelp.h"
#include "services/MenuRate.h"
#include "services/RatePopupController.h"
#include "shell/Popup.h"

namespace {

// Compares whole recorded lines, so a line that merely contains the text does not count.
bool Has(const std::vector<std::string>& v, const std::string& s) { return std::find(v.begin(), v.end(), s) != v.end(); }

// Loads a small map scene with a German player at level 12, and catches opened addresses and
// review requests so that tests can count them.
class RatePrompts : public ::testing::Test {
 protected:
  void SetUp() override {
    // A world map's share of the rate prompt, without the 500 buttons.
    SceneManager::Register("RateMap", [] {
      AddPersistentControllers();
      GameObject* canvas = GameObject::Create("MapCanvas");
      canvas->AddComponent<Canvas>();
      auto* cm = GameObject::Create("Main Camera")->AddComponent<CameraMovement>();
      ShellPopups::AddMapButtons(canvas, cm);
    });
    // Notes the address instead of opening it, and returns true as an opener that succeeded would.
    Device::SetUrlOpener([this](const std::string& url) {
      urls.push_back(url);
      return true;
    });
    // Set before the first scene loads, so German is in force whenever the rate texts are read.
    Device::SetLanguage("German");
    h.LoadScene("RateMap");
    ServiceRegistry::Provide<IReviewService>(review);
    // Fetched once and used after later loads of the map, so the settings object has to outlive a
    // change of scene.
    cfg = GameConfigSetting::instance;
    ASSERT_NE(cfg, nullptr);
    // Above the lowest level that may be asked, 10, so in most tests the level does not stand in
    // the way.
    Level(12);
  }
  void TearDown() override {
    Time::timeScale = 1.f;
    // Static, so it outlives the test. One test stores a callback that refers to a local counter,
    // which must not be called once that test is over.
    RatePopupController::OnOpenLevelPopup = [] {};
    RatePopupController::m_iTestLanguage = 0;
    SceneManager::Reset(false);
  }
  static void Level(int level) {
    auto p = std::make_shared<Player>();
    p->Level(level);
    PLayerInfo::MapPlayer = p;
  }
  // Back to the map, as the result screen's "next" does; true when the popup opens in 4 s.
  bool MapPrompts() {
    h.LoadScene("RateMap");
    // The popup takes three seconds to come, so four leave room for it; false means the whole wait
    // passed without one.
    return h.RunUntil([] { return GameObject::Find("RatePopup(Clone)") != nullptr; }, 4.f);
  }
  Harness h;
  std::shared_ptr<ScriptedReview> review = std::make_shared<ScriptedReview>();
  GameConfigSetting* cfg = nullptr;
  std::vector<std::string> urls;
};

TEST_F(RatePrompts, ThePopupIsDueOnlyWhenEveryRuleHolds) {
  struct Case {
    const char* what;
    int played, level, timeNumber, model;
    bool shown, enabled, due;
  };
  // The win count has to be a multiple of timeNumber: 8 and 16 pass for 8, while 12 leaves 4 and
  // fails. A timeNumber of 0 means never and -1 means after any win, though zero wins are still
  // not enough. A popup shown earlier in the run blocks the next one under model 1 but not under
  // model 2.
  const Case cases[] = {
      {"7 wins", 7, 12, 8, 1, false, true, false},
      {"8th win at level 12", 8, 12, 8, 1, false, true, true},
      {"8th win at level 10", 8, 10, 8, 1, false, true, true},
      {"8th win at level 9", 8, 9, 8, 1, false, true, false},
      {"16th win, shown already, once a run", 16, 12, 8, 1, true, true, false},
      {"16th win, shown already, every time", 16, 12, 8, 2, true, true, true},
      {"12 wins", 12, 12, 8, 1, false, true, false},
      {"every n-th: never", 8, 12, 0, 1, false, true, false},
      {"-1: every win", 1, 12, -1, 1, false, true, true},
      {"-1 but no win yet", 0, 12, -1, 1, false, true, false},
      {"switched off", 8, 12, 8, 1, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The settings are shared by all rows, so each row sets every value that the rule looks at.
    cfg->m_iNumLevelPlayed = c.played;
    cfg->iMapScene_ShowRate_TimeNumber = c.timeNumber;
    cfg->iMapScene_Show_Model = c.model;
    cfg->bMapScene_Show_MenuRate = c.enabled;
    GameConfigAds::m_instance->m_bIsShowRateThisSession = c.shown;
    Level(c.level);
    EXPECT_EQ(CameraMovement::mcamera->CheckNeedShowRate(), c.due);
  }
}

TEST_F(RatePrompts, TheEighthWinPromptsThreeSecondsAfterTheMapStartsAndOnlyOnceARun) {
  cfg->m_iNumLevelPlayed = 7;
  EXPECT_FALSE(MapPrompts());
  cfg->m_iNumLevelPlayed = 8;
  h.LoadScene("RateMap");
  // The two checks, at 2.9 and about 3.1 seconds, close in on the delay from both sides.
  h.RunSeconds(2.9f);
  EXPECT_EQ(GameObject::Find("RatePopup(Clone)"), nullptr);
  h.RunSeconds(0.2f);
  GameObject* popup = GameObject::Find("RatePopup(Clone)");
  ASSERT_NE(popup, nullptr);
  // This mark is what stops the prompt at the end of the test, where 16 wins would otherwise be
  // due.
  EXPECT_TRUE(GameConfigAds::m_instance->m_bIsShowRateThisSession);
  // In the player's language, on every part of the popup.
  auto* rc = popup->GetComponent<RatePopupController>();
  EXPECT_EQ(rc->txtTitle->text, "Bewerte mich mit 5 Sternen");
  EXPECT_EQ(rc->txtRate->text, "Bewerte mich mit 5 Sternen");
  EXPECT_EQ(rc->txtNo->text, "Nein, danke");
  EXPECT_EQ(rc->txtDislike->text, "Gefällt mir nicht");
  EXPECT_EQ(rc->txtContent->text, cfg->common_give_5_start_prompt3);
  cfg->m_iNumLevelPlayed = 16;
  EXPECT_FALSE(MapPrompts());
}

TEST_F(RatePrompts, TheCountStopsThePopupAtTheMaximumAndHidesTheButtonAboveIt) {
  cfg->m_iNumLevelPlayed = 8;
  // At 5 the popup stays away but the map's button remains; at 6 the button goes too. The map is
  // loaded anew after each change, so the checks look at the new scene's button.
  Settings::SetInt("RATE_COUNT", 5);
  EXPECT_FALSE(MapPrompts());
  EXPECT_TRUE(CameraMovement::mcamera->btnRate->activeSelf());
  Settings::SetInt("RATE_COUNT", 6);
  EXPECT_FALSE(MapPrompts());
  EXPECT_FALSE(CameraMovement::mcamera->btnRate->activeSelf());
  // Comes last because a popup that opens sets the mark for this run, and the other two cases
  // would then see no popup for the wrong reason.
  Settings::SetInt("RATE_COUNT", 4);
  EXPECT_TRUE(MapPrompts());
}

TEST_F(RatePrompts, RatingInThePopupOpensTheStoreCountsAndReportsTheLanguage) {
  int raised = 0;
  RatePopupController::OnOpenLevelPopup = [&raised] { ++raised; };
  CameraMovement::mcamera->ShowRatePopupNow();
  CameraMovement::mcamera->ShowRatePopupNow();  // one open popup is enough
  h.Step(1);
  auto* popup = GameObject::Find("RatePopup(Clone)");
  ASSERT_NE(popup, nullptr);
  int copies = 0;
  // Find gives back a single object and cannot reveal a second one, so the copies are counted
  // among the children of the popup canvas.
  for (int i = 0; i < GameObject::Find(Popup::kCanvasName)->transform.childCount(); ++i)
    copies += GameObject::Find(Popup::kCanvasName)->transform.GetChild(i)->gameObject->name == "RatePopup(Clone)";
  EXPECT_EQ(copies, 1);
  // Turns false once the object is destroyed, where the plain pointer would be left dangling.
  Ref<GameObject> ref(popup);
  Analytics::ClearRecorded();
  popup->GetComponent<RatePopupController>()->OnClickBtn_Rate();
  EXPECT_EQ(urls, std::vector<std::string>{"market://details?id=com.lustrane.jewels"});
  EXPECT_EQ(Settings::GetInt("RATE_COUNT", 0), 1);
  // The record carries the player's level and the device language.
  EXPECT_TRUE(Has(Analytics::Recorded(), "design CLICK_RATE:ASK_MENU_MAPSCENE:LEVEL_12:German"));
  EXPECT_EQ(raised, 1);
  // Closing takes a moment, so the popup is gone only after some time has run.
  h.RunSeconds(0.6f);
  EXPECT_FALSE(ref);

  // Both refusals are put through the same checks by way of member pointers: the popup closes and
  // no store opens.
  for (auto answer : {&RatePopupController::OnClickBtn_No, &RatePopupController::OnClickBtn_Dislike}) {
    urls.clear();
    CameraMovement::mcamera->ShowRatePopupNow();
    Ref<GameObject> p(GameObject::Find("RatePopup(Clone)"));
    ASSERT_TRUE(p);
    (p->GetComponent<RatePopupController>()->*answer)();
    h.RunSeconds(0.6f);
    EXPECT_FALSE(p);
    EXPECT_TRUE(urls.empty());
  }
  // One call for the rating and one for each refusal, so the callback does not depend on the
  // answer. The rate count, by contrast, stays at 1.
  EXPECT_EQ(raised, 3);
  EXPECT_EQ(Settings::GetInt("RATE_COUNT", 0), 1);
}

TEST_F(RatePrompts, TheMapMenuAsksForTheReviewFirstAndOpensTheStoreAfter) {
  struct Case {
    int countBefore;
    bool review;
    const char* design;
  };
  // Only a count of 0 asks for the in-app review; from 1 on the store address is opened. Both ways
  // raise the count by one, and each reports under its own name.
  for (Case c : {Case{0, true, "design CLICK_RATE_BYInApp:ASK_MENU_MAPSCENE:LEVEL_12"},
                 Case{1, false, "design CLICK_RATE_BYURL:ASK_MENU_MAPSCENE:LEVEL_12"},
                 Case{4, false, "design CLICK_RATE_BYURL:ASK_MENU_MAPSCENE:LEVEL_12"}}) {
    SCOPED_TRACE(c.countBefore);
    Settings::SetInt("RATE_COUNT", c.countBefore);
    urls.clear();
    review->requests = 0;
    Analytics::ClearRecorded();
    GameObject* menu = ShellPopups::OpenByName("ratemenu");
    Ref<GameObject> ref(menu);
    menu->GetComponent<ControlRate>()->ClickBtn_RateMapScene();
    EXPECT_EQ(Settings::GetInt("RATE_COUNT", 0), c.countBefore + 1);
    EXPECT_EQ(urls.size(), c.review ? 0u : 1u);
    EXPECT_TRUE(Has(Analytics::Recorded(), c.design));
    // Still open after 0.05 seconds and closing after 0.15, so the answer does not close the menu
    // at once.
    h.RunSeconds(0.05f);
    EXPECT_FALSE(ref->GetComponent<Popup>()->closing());
    h.RunSeconds(0.1f);
    EXPECT_TRUE(ref->GetComponent<Popup>()->closing());
    EXPECT_EQ(review->requests, c.review ? 1 : 0);
    h.RunSeconds(0.6f);
    EXPECT_FALSE(ref);
  }
}

TEST_F(RatePrompts, ThePlayMenuFreezesTheClockAndEachAnswerKeepsItsMark) {
  GameObject* canvas = GameObject::Create("PlayCanvas");
  canvas->AddComponent<Canvas>();
  Level(20);
  GameObject* obj = ShellPopups::BuildMenuRate(canvas);
  auto* menu = obj->GetComponent<MenuRate>();
  ASSERT_NE(menu, nullptr);
  h.Step(1);
  // The menu is built hidden, so the clock has to keep running until it is shown.
  EXPECT_EQ(Time::timeScale, 1.f);

  struct Case {
    int countBefore;
    const char* inApp;  // the review or the store
    const char* design;
    const char* event;
  };
  for (Case c : {Case{0, "review", "design CLICK_RATE_BYInApp:ASK_MENU_PLAYSCENE:LEVEL_20",
                      "event kav_CLICK_RATE_INAPP current_level=level_20"},
                 Case{3, "store", "design CLICK_RATE_BYURL:ASK_MENU_PLAYSCENE:LEVEL_20",
                      "event kav_CLICK_RATE_MENU current_level=level_20"}}) {
    SCOPED_TRACE(c.countBefore);
    Settings::SetInt("RATE_COUNT", c.countBefore);
    // Removed so that the 1 checked below comes from this answer and not from the row before.
    Settings::DeleteKey("Rated");
    urls.clear();
    review->requests = 0;
    Analytics::ClearRecorded();
    obj->SetActive(true);
    // Showing the menu is what stops the clock; the game code needs no call of its own for that.
    EXPECT_EQ(Time::timeScale, 0.f);
    menu->OnClickBtnYes();
    EXPECT_EQ(Settings::GetInt("Rated", 0), 1);
    EXPECT_EQ(Settings::GetInt("RATE_COUNT", 0), c.countBefore + 1);
    EXPECT_EQ(urls.size(), std::string(c.inApp) == "store" ? 1u : 0u);
    EXPECT_TRUE(Has(Analytics::Recorded(), c.design));
    EXPECT_TRUE(Has(Analytics::Recorded(), c.event));
    // Hidden 0.1 s of real time later, though the clock stands still.
    h.RunSeconds(0.05f);
    EXPECT_TRUE(obj->activeSelf());
    // A wait in game time would never end here, because the time scale is 0.
    h.RunSeconds(0.1f);
    EXPECT_FALSE(obj->activeSelf());
    // Hiding the menu starts the clock again, whichever answer hid it.
    EXPECT_EQ(Time::timeScale, 1.f);
    EXPECT_EQ(review->requests, std::string(c.inApp) == "review" ? 1 : 0);
  }

  // The texts are those of when it shows, not of when the scene was built.
  cfg->dialog_rate_never3 = "Nie wieder";
  // Showing the menu again is enough to take over the changed text; it does not have to be
  // rebuilt.
  obj->SetActive(true);
  EXPECT_EQ(menu->txtNever->text, "Nie wieder");
  EXPECT_EQ(menu->txtTitle->text, "Bewerte mich mit 5 Sternen");
  menu->OnClickBtnNo();
  EXPECT_FALSE(obj->activeSelf());
  // "No" only hides the menu and leaves no mark, while the answer below stores a lasting one.
  EXPECT_EQ(Settings::GetInt("SetNerverRate", 0), 0);
  obj->SetActive(true);
  menu->OnClickBtnNerver();
  EXPECT_FALSE(obj->activeSelf());
  EXPECT_EQ(Settings::GetInt("SetNerverRate", 0), 1);
  EXPECT_EQ(Time::timeScale, 1.f);
}

TEST_F(RatePrompts, TheTestAidsReadACodeOrStepThroughTheCycle) {
  CameraMovement::mcamera->ShowRatePopupNow();
  auto* rc = GameObject::Find("RatePopup(Clone)")->GetComponent<RatePopupController>();
  // Takes the bare code "ja", whereas the suffixes below start with a dash. It does not move the
  // position in the cycle, as the next step still begins at 0.
  rc->ChangeLanguageForTest("ja");
  EXPECT_EQ(rc->txtTitle->text, "星5つで評価する");
  const std::vector<std::string> firsts = {"-af", "-ar", "-eu"};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(RatePopupController::TestLanguageSuffix(i), firsts[i]);
  EXPECT_EQ(RatePopupController::TestLanguageSuffix(12), "");
  // Position 40 still names a language, and 41 gives an empty suffix just as position 12 does.
  EXPECT_EQ(RatePopupController::TestLanguageSuffix(40), "-vi");
  EXPECT_EQ(RatePopupController::TestLanguageSuffix(41), "");
  rc->NextLanguage();  // position 0: Afrikaans
  EXPECT_EQ(rc->txtTitle->text, "Gee my 5 sterre");
  // The step shows the language at the current position first and moves on afterwards, so after
  // Afrikaans at 0 the position is 1.
  EXPECT_EQ(RatePopupController::m_iTestLanguage, 1);
  rc->NextLanguage();  // Arabic
  EXPECT_EQ(rc->txtNo->text, "لا، شكرًا");
}

}  // namespace
