// The world maps: the build sequence, the buttons' looks, the entry behaviours, the camera's
// stored position and limits, the level popup, taps against drags, the back key, the switch
// buttons and their table, and the map's answers to damaged stored values and tables.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/backend/headless/Harness.h"
#include "platform/device/Device.h"
#include "platform/store/SettingsStore.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneManager.h"
#include "platform/render/Camera.h"
#include "platform/render/HitArea.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/res/Resources.h"
#include "platform/store/Settings.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputBlocker.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "progress/CameraMovement.h"
#include "progress/DataLoader.h"
#include "progress/Map.h"
#include "progress/MapPosTable.h"
#include "progress/PLayerInfo.h"
#include "progress/SwitchWorldManager.h"
#include "progress/Worlds.h"
#include "scenes/GameScenes.h"
#include "shell/CameraResolution.h"

namespace {

// Progress in which levels 1 … won have `stars` stars: the current level is won + 1.
std::string Progress(int won, int stars = 1) {
  // Each record is four comma-ended fields: locked, stars, best score, background. With won = 0
  // level 1 is the open one; with won = 5000 no record is left open.
  std::string s;
  for (int l = 1; l <= 5000; ++l) {
    if (l <= won)
      s += "False," + std::to_string(stars) + ",1000,2,";
    else
      s += l == won + 1 ? "False,0,0,2," : "True,0,0,2,";
  }
  return s;
}

// Fixture for the map tests. The progress, the current level and the way the map is entered are
// statics that outlive a test, so SetUp puts them back to a known start before a scene is loaded.
// By default the map counts as entered from home.
class WorldMap : public ::testing::Test {
 protected:
  void SetUp() override {
    Resources::SetSearchPath({LUSTRANE_SOURCE_DIR "/resources"});
    DataLoader::MyData.clear();
    DataLoader::m_iCurrentLevel = 0;
    DataLoader::m_iLastLevelOffline = 0;
    CameraMovement::pStatusMoveFrom = MOVE_FROM_HOME;
    RegisterGameScenes();
    Log::SetListener([this](Log::Level, std::string_view t) { log.emplace_back(t); });
  }
  void TearDown() override {
    // The listener captures this fixture and writes to log. Members are destroyed in reverse
    // order, so log goes before the harness; with the listener still set, a message logged during
    // the harness's end would reach a dead vector.
    Log::SetListener(nullptr);
    DataLoader::MyData.clear();
  }
  // A returning player: the built-in progress is stored and the first opening has run.
  void Returning(const std::string& data) {
    // Call this before Build, since the scene takes its progress from the store. Tests that build
    // several maps in a row mostly clear MyData first, so records of the previous round are not
    // carried over.
    Settings::SetString("DATA", data);
    Settings::SetInt("one", 1);
    Settings::SetString("FIRST_TIME_OPEN_GAME", "NO");
  }
  // Runs frames until the build reaches step 5 and stops on that very frame, so popups and marker
  // walks still need further steps. Gives false if ten simulated seconds are not enough, hence the
  // ASSERT_TRUE around the calls. Data is tested for null because the condition may run before the
  // scene has set it.
  bool Build(const std::string& scene) {
    h.LoadScene(scene);
    return h.RunUntil([] { return DataLoader::Data && DataLoader::Data->buildStep == 5; }, 10.f);
  }
  static CameraMovement* Cam() { return CameraMovement::mcamera; }
  // Null before the map's data exists and for a level without a button here, such as 501 in the
  // first world. BodyOf and SlotOf don't check for it, so they need a level that is already built.
  static GameObject* Button(int level) { return DataLoader::Data ? DataLoader::Data->ButtonOf(level) : nullptr; }
  static std::string BodyOf(int level) {
    return Button(level)->transform.GetChild(0)->gameObject->GetComponent<SpriteRenderer>()->sprite;
  }
  // The button's children are found by position: child 0 is the body and children 2 to 4 are the
  // star slots, so i runs from 0 to 2. Reordering the children of a button breaks both helpers.
  static std::string SlotOf(int level, int i) {
    return Button(level)->transform.GetChild(2 + i)->gameObject->GetComponent<SpriteRenderer>()->sprite;
  }
  // Scrolls the camera so a point is on screen, as a drag would, and lets the frame settle.
  void Show(Vector2 p) {
    // The content moves against the camera and in its own units, with distance as the factor
    // between them. With a distance of 0.0084, a point at y = 84 puts the content at -10000.
    Cam()->container->anchoredPosition.y = -(p.y / Cam()->distance);
    Cam()->CameraPosUpdate();
    h.Step(60);
  }
  // Press and release get a frame each, so the scene handles them as two events. The point has to
  // be on screen, so callers scroll with Show first.
  void Tap(Vector3 world) {
    h.PressWorld(world);
    h.Step(1);
    h.ReleaseWorld(world);
    h.Step(1);
  }
  // Matches a part of any message since the test began or log was last cleared, so a test with
  // several rounds must clear log between them.
  bool Logged(const std::string& part) const {
    for (const auto& l : log)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
  Harness h;
  std::vector<std::string> log;
};

// Returning is not called here, so the store has no progress and the map has to write the built-in
// text itself. The popup must wait for the marker: 88 + 2 frames at 60 a second make the 1.5 s of
// its move.
TEST_F(WorldMap, FirstRunStoresBuiltInProgressAndOpensLevelOneAfterTheMarkerMove) {
  ASSERT_TRUE(Build("MapScene"));
  EXPECT_EQ(Settings::GetString("DATA", ""), DataLoader::datadefaut);
  EXPECT_EQ(Settings::GetString("FIRST_TIME_OPEN_GAME", ""), "NO");
  EXPECT_FALSE(Cam()->isPopup);
  int built = 0;
  // World 1 holds levels 1 to 500, so the next level, 501, must have no button in this scene.
  for (int l = 1; l <= 500; ++l) built += Button(l) ? 1 : 0;
  EXPECT_EQ(built, 500);
  EXPECT_EQ(Button(501), nullptr);
  EXPECT_EQ(Button(1)->GetComponent<Map>()->StateName(), "open");
  EXPECT_EQ(Button(2)->GetComponent<Map>()->StateName(), "locked");
  for (int l : {2001, 3000, 5000}) EXPECT_TRUE(DataLoader::MyData[l - 1]->Locked) << l;
  // Records are indexed from zero, so index 2000 is level 2001, the first level of world 5.
  EXPECT_EQ(DataLoader::MyData[2000]->Background, 2);
  h.Step(88);  // 1.5 s after the marker set off: not yet
  EXPECT_FALSE(Cam()->isPopup);
  h.Step(2);
  ASSERT_TRUE(Cam()->isPopup);
  EXPECT_EQ(Cam()->map->Level(), 1);
  // LASTPOS holds the height of the level whose popup opens, here level 1, which is also where the
  // marker must have stopped.
  EXPECT_FLOAT_EQ(Settings::GetFloat("LASTPOS", 0.f), -3.2f);
  Vector3 m = Cam()->StarPoint->transform.localPosition;
  EXPECT_NEAR(m.x, 0.71f, 1e-3f);
  EXPECT_NEAR(m.y, -3.2f, 1e-3f);
}

TEST_F(WorldMap, BuildMakesFiveButtonsAFrameBehindTheLoadingBar) {
  Returning(Progress(10));
  h.LoadScene("MapScene");
  // Stops on the first frame of step 4, when just one batch of buttons exists. A later stop would
  // make the count of five fail.
  ASSERT_TRUE(h.RunUntil([] { return DataLoader::Data && DataLoader::Data->buildStep == 4; }, 2.f));
  auto count = [] {
    int n = 0;
    for (int l = 1; l <= 500; ++l) n += Button(l) ? 1 : 0;
    return n;
  };
  const int first = count();
  EXPECT_EQ(first, 5);
  // Levels 1, 101, 201, 301, 401 come first.
  for (int l : {1, 101, 201, 301, 401}) EXPECT_NE(Button(l), nullptr) << l;
  h.Step(1);
  EXPECT_EQ(count(), 10);
  EXPECT_FALSE(DataLoader::enableclick);
  GameObject* panel = GameObject::Find("LoadingPanel");
  ASSERT_NE(panel, nullptr);
  // 500 buttons at five a frame take 100 frames, about 1.7 s, so three seconds leave some room.
  ASSERT_TRUE(h.RunUntil([] { return DataLoader::Data->buildStep == 5; }, 3.f));
  EXPECT_NEAR(DataLoader::Data->processbar->fillAmount, 1.f, 1e-3f);
  EXPECT_EQ(GameObject::Find("LoadingPanel"), nullptr);  // hidden
  EXPECT_TRUE(Logged("3"));
}

TEST_F(WorldMap, ButtonLooksFollowTheRecord) {
  // Levels 1 to 6 are won with three stars, 7 is the current level and 8 is locked, which gives
  // one level for each look once 4 and 5 are changed below.
  std::string data = Progress(6, 3);
  // Level 4 with 2 stars, level 5 with 1.
  data.replace(3 * 15, 15, "False,2,1000,2,");
  // A won record is 15 characters long, so level 5 starts at 4 * 15 = 60. The new text has the
  // same length; otherwise the records after it would shift and the offsets would be wrong.
  data.replace(4 * 15, 15, "False,1,1000,2,");
  Returning(data);
  ASSERT_TRUE(Build("MapScene"));
  struct Case { int level; const char* body; const char* s1; const char* s2; const char* s3; bool hit; };
  const Case cases[] = {
      {3, "map_button_won", "ui_star_full", "ui_star_full", "ui_star_full", true},
      {4, "map_button_won", "ui_star_full", "ui_star_full", "ui_star_empty", true},
      {5, "map_button_won", "ui_star_full", "ui_star_empty", "ui_star_empty", true},
      {7, "map_button_open", "ui_star_empty", "ui_star_empty", "ui_star_empty", true},
      {8, "map_button_locked", "", "", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    EXPECT_EQ(BodyOf(c.level), c.body);
    EXPECT_EQ(SlotOf(c.level, 0), c.s1);
    EXPECT_EQ(SlotOf(c.level, 1), c.s2);
    EXPECT_EQ(SlotOf(c.level, 2), c.s3);
    // The hit area is what lets a button take taps, so it is on for won and open levels and off
    // for a locked one.
    EXPECT_EQ(Button(c.level)->GetComponent<HitArea>()->enabled(), c.hit);
    EXPECT_EQ(Button(c.level)->name, std::to_string(c.level));
  }
}

// SetUp has set the entry to home. With 36 levels won the current level is 37, the same as the
// stored one, and its popup comes without a marker walk.
TEST_F(WorldMap, EnteredFromHomeOpensTheStoredLevelOneFrameAfterTheBuild) {
  Returning(Progress(36));
  Settings::SetInt("LASTLEVEL", 37);
  ASSERT_TRUE(Build("MapScene"));
  EXPECT_FALSE(Cam()->isPopup);
  h.Step(1);
  ASSERT_TRUE(Cam()->isPopup);
  EXPECT_EQ(Cam()->map->Level(), 37);
  // Taps on the map stay off as long as a popup is open.
  EXPECT_FALSE(DataLoader::enableclick);
}

TEST_F(WorldMap, AfterAWinTheMarkerWalksToTheNewLevelThenItsPopupOpens) {
  Returning(Progress(11));
  CameraMovement::pStatusMoveFrom = MOVE_FROME_PLAY_NEXT;
  ASSERT_TRUE(Build("MapScene"));
  // With 11 levels won the current level is 12, whose position is at index 11.
  Vector2 target = DataLoader::Data->mappos[11];
  // The new height is already stored when the build ends, before the marker arrives, so leaving
  // the map during the walk doesn't lose it.
  EXPECT_FLOAT_EQ(Settings::GetFloat("LASTPOS", 0.f), target.y);
  // The walk takes 90 frames; 95 leave a few over for the popup to open.
  h.Step(95);
  ASSERT_TRUE(Cam()->isPopup);
  EXPECT_EQ(Cam()->map->Level(), 12);
  Vector3 m = Cam()->StarPoint->transform.localPosition;
  EXPECT_NEAR(m.x, target.x, 1e-3f);
  EXPECT_NEAR(m.y, target.y, 1e-3f);
}

// With 500 levels won the current level is 501, which has no button in this world. The marker then
// walks to the switch button, no popup opens and the map stays open to taps.
TEST_F(WorldMap, WinningTheWorldsLastLevelSendsTheMarkerToTheSwitchButton) {
  Returning(Progress(500));
  CameraMovement::pStatusMoveFrom = MOVE_FROME_PLAY_NEXT;
  ASSERT_TRUE(Build("MapScene"));
  h.Step(95);
  EXPECT_FALSE(Cam()->isPopup);
  EXPECT_TRUE(DataLoader::enableclick);
  Vector3 sw = Cam()->objSwitchWorld->transform.localPosition;
  Vector3 m = Cam()->StarPoint->transform.localPosition;
  EXPECT_EQ(Cam()->objSwitchWorld->name, "BtnToWorld2");
  EXPECT_NEAR(m.x, sw.x, 1e-3f);
  EXPECT_NEAR(m.y, sw.y, 1e-3f);
  EXPECT_FLOAT_EQ(Settings::GetFloat("LASTPOS", 0.f), sw.y);
  // And the button is lit two seconds after the start, since level 501 opened.
  EXPECT_EQ(Cam()->objSwitchWorld->GetComponent<SwitchWorldManager>()->StateName(), "lit");
}

TEST_F(WorldMap, SwitchEntriesOpenTheCurrentOrFirstLevelOrGoToTheSwitchButton) {
  // A popup of 0 means that none is expected and that the marker has to end at the switch button
  // instead.
  struct Case { eTypeMoveFrome from; int won; const char* scene; int popup; bool blocked; };
  const Case cases[] = {
      {MOVE_FROME_MAP_SWITCH_NEXT, 739, "MapScene_World2", 740, false},
      {MOVE_FROME_MAP_SWITCH_NEXT, 1200, "MapScene_World2", 501, true},  // current level beyond this world
      {MOVE_FROME_MAP_SWITCH_PER, 739, "MapScene", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    // The rounds store different progress, so the records of the round before must go first.
    DataLoader::MyData.clear();
    Returning(Progress(c.won));
    CameraMovement::pStatusMoveFrom = c.from;
    ASSERT_TRUE(Build(c.scene));
    h.Step(95);
    if (c.popup) {
      ASSERT_TRUE(Cam()->isPopup);
      EXPECT_EQ(Cam()->map->Level(), c.popup);
    } else {
      EXPECT_FALSE(Cam()->isPopup);
      Vector3 m = Cam()->StarPoint->transform.localPosition;
      EXPECT_NEAR(m.y, Cam()->objSwitchWorld->transform.localPosition.y, 1e-3f);
      EXPECT_TRUE(DataLoader::enableclick);
    }
    // An open popup blocks the map through the fade, so the first two cases expect blocking and
    // only the third, without a popup, expects none.
    EXPECT_EQ(DataLoader::Data->fade->blocking, c.blocked || Cam()->isPopup);
  }
}

// The camera and the content are limited separately. In world 1 a stored 250 is cut to 210 and -5
// to 0, while 100 is kept and puts the content at -100 / 0.0084, about -11905.
TEST_F(WorldMap, StoredScrollPositionIsKeptInsideTheWorld) {
  struct Case { const char* scene; float stored; float camera; float content; };
  const Case cases[] = {
      {"MapScene", 250.f, 210.f, -25000.f},
      {"MapScene", -5.f, 0.f, 0.f},
      {"MapScene", 100.f, 100.f, -100.f / 0.0084f},
      {"MapScene_World2", 1e30f, 573.f, -48900.f},
      {"MapScene_World3", 288.42209f, 288.42209f, -28700.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    DataLoader::MyData.clear();
    Returning(Progress(3));
    ASSERT_TRUE(Build(c.scene));
    // Stored after the build and applied by a direct call, so what the entry itself did with the
    // position has no part in the result.
    Settings::SetFloat("LASTPOS", c.stored);
    // Moved to zero first, so that a height left over from the build can't pass for the result of
    // setLastpos.
    Cam()->transform->localPosition.y = 0.f;
    Cam()->setLastpos();
    EXPECT_NEAR(Cam()->transform->localPosition.y, c.camera, 1e-2f);
    EXPECT_NEAR(Cam()->container->anchoredPosition.y, c.content, 1.f);
  }
  // The scroll area then keeps the content inside, and the camera follows it.
  h.Step(60);
  // The last case, world 3, is still loaded. Its content stopped at -28700, short of the camera's
  // limit, so after a second of frames the camera has come down from 288.42 to the height that
  // matches the content.
  float top = -(Cam()->container->anchoredPosition.y) * Cam()->distance;
  EXPECT_NEAR(Cam()->transform->localPosition.y, top, 1e-3f);
  EXPECT_LT(Cam()->transform->localPosition.y, 288.42209f);
  EXPECT_GT(Cam()->transform->localPosition.y, 270.f);
}

// Each case spoils one stored value. The map must log it, put camera and marker at usable places
// and still open the current level's popup, here level 4 after three wins.
TEST_F(WorldMap, DamagedStoredValuesGiveAUsableMap) {
  struct Case { const char* name; std::function<void()> store; float camera; const char* logged; };
  const Case cases[] = {
      {"text", [] { Settings::SetString("LASTPOS", "high"); }, 0.f, "LASTPOS is not a number"},
      {"nan", [] { Settings::SetFloat("LASTPOS", std::numeric_limits<float>::quiet_NaN()); }, 0.f, "LASTPOS is not a number"},
      {"negative", [] { Settings::SetFloat("LASTPOS", -1e9f); }, 0.f, "LASTPOS"},
      {"huge x", [] { Settings::SetFloat("LASTPOSX", 1e9f); }, 0.f, "LASTPOSX"},
      {"lastlevel", [] { Settings::SetInt("LASTLEVEL", 99999); }, 0.f, "LASTLEVEL 99999 is no level"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    // Without these deletions the damage of one round would stay in the store and the next round
    // would test two faults at once.
    Settings::DeleteKey("LASTPOS");
    Settings::DeleteKey("LASTPOSX");
    Settings::DeleteKey("LASTLEVEL");
    Returning(Progress(3));
    c.store();
    ASSERT_TRUE(Build("MapScene"));
    h.Step(2);
    EXPECT_NEAR(Cam()->transform->localPosition.y, c.camera, 1e-3f);
    Vector3 m = Cam()->StarPoint->transform.localPosition;
    // A NaN or a huge LASTPOSX must not reach the marker, which would then be nowhere on the map.
    // The check is on a range, since the marker's exact place depends on the case.
    EXPECT_TRUE(std::isfinite(m.x) && std::fabs(m.x) <= 3.f && std::isfinite(m.y));
    EXPECT_TRUE(Logged(c.logged)) << c.logged;
    ASSERT_TRUE(Cam()->isPopup);  // the current level's popup, as from home
    EXPECT_EQ(Cam()->map->Level(), 4);
  }
}

// The stars field holds a letter, so the text can't be read. The map then runs on a full set of
// 5000 records with level 1 open, but must not write over the stored text, or the player's
// progress would be lost for good.
TEST_F(WorldMap, UnreadableProgressGivesAUsableMapAndKeepsTheStoredText) {
  Returning("False,x,0,0,");
  ASSERT_TRUE(Build("MapScene"));
  EXPECT_EQ(Settings::GetString("DATA", ""), "False,x,0,0,");
  ASSERT_EQ(DataLoader::MyData.size(), 5000u);
  EXPECT_EQ(Button(1)->GetComponent<Map>()->StateName(), "open");
  EXPECT_TRUE(Logged("does not read"));
}

TEST_F(WorldMap, PopupShowsStarsBestAndTwoDigitNumber) {
  Returning(Progress(20));
  ASSERT_TRUE(Build("MapScene"));
  // A record made here, not one from MyData, so the stars, score and number shown can only come
  // from the record passed in.
  auto rec = std::make_shared<Player>();
  rec->Level(7);
  rec->Stars = 2;
  rec->HightScore = 64200;
  Cam()->PopUpShow(rec);
  EXPECT_EQ(Cam()->popupStars[0]->sprite, "ui_star_full");
  EXPECT_EQ(Cam()->popupStars[1]->sprite, "ui_star_full");
  EXPECT_EQ(Cam()->popupStars[2]->sprite, "ui_star_empty");
  EXPECT_EQ(Cam()->popupBest->text, "64200");
  EXPECT_EQ(Cam()->popupLevel->text, "07");
  // Numbers are padded to two digits, 7 to "07", but never cut, so 123 keeps all three.
  rec->Level(123);
  Cam()->PopUpShow(rec);
  EXPECT_EQ(Cam()->popupLevel->text, "123");
  EXPECT_FALSE(DataLoader::enableclick);
  EXPECT_TRUE(Cam()->fade->blocking);
}

// One key has two meanings, decided by whether a popup is open. The first press must close the
// popup and give the map back its taps without leaving the scene; only the second one goes home.
TEST_F(WorldMap, BackKeyClosesThePopupFirstThenGoesHome) {
  Returning(Progress(5));
  ASSERT_TRUE(Build("MapScene"));
  h.Step(1);
  ASSERT_TRUE(Cam()->isPopup);
  h.PressBack();
  h.Step(1);
  EXPECT_FALSE(Cam()->isPopup);
  EXPECT_TRUE(DataLoader::enableclick);
  EXPECT_FALSE(Cam()->fade->blocking);
  EXPECT_EQ(SceneManager::GetActiveSceneName(), "MapScene");
  h.PressBack();
  h.Step(2);
  EXPECT_EQ(SceneManager::GetActiveSceneName(), "HomeScene");
}

TEST_F(WorldMap, TapOpensAButtonsPopupButADragFirstDoesNot) {
  Returning(Progress(30));
  ASSERT_TRUE(Build("MapScene"));
  h.Step(1);
  // Entering from home has opened the popup of level 31, which keeps taps from the map. It has to
  // be closed before the buttons can be tried.
  Cam()->UnfreezeMap();
  GameObject* b = Button(12);
  Vector3 at = b->transform.position();
  Show(at.xy());
  at = b->transform.position();
  // Press, drag the map by 200 px, release: no popup.
  h.PressWorld(at);
  h.Step(1);
  // The pointer moves in pixels while the button's place is in world units, so the start is
  // converted once. It must be taken before the drag, since the camera moves with the map.
  Vector3 px = Camera::main->WorldToScreenPoint(at);
  // The 200 px are spread over ten frames of 20 px each, so the scroll sees a real drag rather
  // than one jump at the release.
  for (int i = 1; i <= 10; ++i) {
    h.Move({px.x, px.y - 20.f * i});
    h.Step(1);
  }
  h.Release({px.x, px.y - 200.f});
  h.Step(1);
  EXPECT_FALSE(Cam()->isPopup);
  EXPECT_FALSE(CameraMovement::setstate);
  h.Step(120);  // let the scroll settle
  at = b->transform.position();
  Show(at.xy());
  Tap(b->transform.position());
  ASSERT_TRUE(Cam()->isPopup);
  EXPECT_EQ(Cam()->map->Level(), 12);
  // Opening a popup by tap also stores the button's height, so the map can return to it later.
  EXPECT_FLOAT_EQ(Settings::GetFloat("LASTPOS", 0.f), b->transform.localPosition.y);
  // A locked button takes no tap.
  Cam()->UnfreezeMap();
  // With 30 levels won the current level is 31, so 40 is locked.
  GameObject* locked = Button(40);
  Show(locked->transform.position().xy());
  Tap(locked->transform.position());
  EXPECT_FALSE(Cam()->isPopup);
}

TEST_F(WorldMap, PopupPlayStartsTheLevelInLevelMode) {
  Returning(Progress(8));
  ASSERT_TRUE(Build("MapScene"));
  h.Step(1);
  ASSERT_TRUE(Cam()->isPopup);
  Cam()->ArcadeScene();
  h.Step(3);
  EXPECT_EQ(SceneManager::GetActiveSceneName(), "PlayScene");
  EXPECT_EQ(PLayerInfo::MODE, 1);
  EXPECT_EQ(PLayerInfo::MapPlayer->Level(), 9);
  // The same object, not an equal copy: whatever is changed through MapPlayer is then changed in
  // the map's progress too.
  EXPECT_EQ(PLayerInfo::MapPlayer.get(), DataLoader::MyData[8].get());
}

TEST_F(WorldMap, SwitchButtonIsDarkUntilTheNextWorldOpens) {
  Returning(Progress(36));
  ASSERT_TRUE(Build("MapScene"));
  SwitchWorldManager* sw = Cam()->objSwitchWorld->GetComponent<SwitchWorldManager>();
  // The button gets its look two seconds after the start, so the check waits a little longer than
  // that.
  h.RunSeconds(2.2f);
  EXPECT_EQ(sw->StateName(), "dark");
  EXPECT_FALSE(Cam()->objSwitchWorld->GetComponent<HitArea>()->enabled());
  EXPECT_EQ(Cam()->objSwitchWorld->GetComponent<SpriteRenderer>()->color.r, 0.f);
  Cam()->UnfreezeMap();
  Vector3 at = Cam()->objSwitchWorld->transform.position();
  Show(at.xy());
  // Level 501 is still locked, so the tap must change nothing and the scene stays the same.
  Tap(Cam()->objSwitchWorld->transform.position());
  h.Step(2);
  EXPECT_EQ(SceneManager::GetActiveSceneName(), "MapScene");
}

// The current level, 741, lies in world 2, so it becomes the stored level. SwitchTable covers the
// other case, where the target world's first or last level is taken.
TEST_F(WorldMap, TappingALitSwitchButtonLoadsTheNextWorld) {
  Returning(Progress(740));
  Settings::SetString("CUR_MAP_SCENE", "MapScene");
  ASSERT_TRUE(Build("MapScene"));
  h.RunSeconds(2.2f);
  Cam()->UnfreezeMap();
  // A plain pointer into the scene. It is used only up to the tap, because the next step loads
  // another scene.
  GameObject* sw = Cam()->objSwitchWorld.get();
  EXPECT_EQ(sw->GetComponent<SwitchWorldManager>()->StateName(), "lit");
  Show(sw->transform.position().xy());
  Tap(sw->transform.position());
  h.Step(1);
  EXPECT_EQ(SceneManager::GetActiveSceneName(), "MapScene_World2");
  EXPECT_EQ(Settings::GetInt("LASTLEVEL", 0), 741);
  EXPECT_EQ(CameraMovement::pStatusMoveFrom, MOVE_FROME_MAP_SWITCH_NEXT);
  EXPECT_EQ(Settings::GetString("CUR_MAP_SCENE", ""), "MapScene_World2");
}

// At each world's top camera the view shows the world's landmark over the end of the path, not
// empty sky: it stands on the next world's portal (world 10: the path runs on to its door).
TEST_F(WorldMap, EachWorldsTopShowsItsLandmarkAboveTheEndOfThePath) {
  for (int w = 1; w <= Worlds::kCount; ++w) {
    SCOPED_TRACE(w);
    DataLoader::MyData.clear();
    // Puts the current level inside the world being shown, so the map is entered in the same way
    // for all ten.
    Returning(Progress(Worlds::FirstLevel(w) + 20));
    ASSERT_TRUE(Build(Worlds::SceneName(w)));
    Cam()->UnfreezeMap();
    Cam()->SetTopCamera();
    Cam()->CameraPosUpdate();
    h.Step(30);
    GameObject* top = GameObject::Find("WorldTop");
    ASSERT_NE(top, nullptr);
    auto* art = top->GetComponent<SpriteRenderer>();
    EXPECT_EQ(art->sprite, "map_top_w" + std::to_string(w));
    EXPECT_TRUE(Resources::Find("art/" + art->sprite + ".svg").has_value());
    const Vector2 at = top->transform.position().xy();
    // The position is the middle of the picture, so half its height to each side gives its lower
    // and upper edge.
    const float bottom = at.y - art->size.y * 0.5f, summit = at.y + art->size.y * 0.5f;
    const Vector2 last = MapPosTable::Load()[Worlds::LastLevel(w) - 1];
    // The last world has no next one and so no button leading there; its path ends at level 5000
    // itself.
    const Vector2 end = w < Worlds::kCount ? Cam()->objSwitchWorld->transform.position().xy() : last;
    // Right above the end of the path, and within the map's width.
    EXPECT_GT(bottom, end.y);
    EXPECT_LT(bottom, end.y + 1.5f);
    EXPECT_LE(std::fabs(at.x) + art->size.x * 0.5f, 2.51f);
    // The view at the top: the landmark reaches (nearly) its upper edge.
    const float viewTop = Cam()->transform->localPosition.y + Camera::main->orthographicSize;
    EXPECT_GT(summit, viewTop - 1.6f) << "view top " << viewTop;
    EXPECT_LT(bottom, viewTop);
    if (w == Worlds::kCount) {
      // A path piece joins level 5000 to the finale's door.
      bool joined = false;
      const Transform& path = GameObject::Find("Path")->transform;
      for (int i = 0; i < path.childCount(); ++i) {
        // The piece is expected halfway between level 5000 and the door, which sits a sixteenth of
        // the picture's height above its lower edge. With the level at 100, the edge at 101 and a
        // height of 8, the door is at 101.5 and the middle at 100.75.
        const Vector2 mid = path.GetChild(i)->position().xy(), want{(last.x + at.x) * 0.5f, (last.y + bottom + art->size.y / 16.f) * 0.5f};
        joined = joined || (std::fabs(mid.x - want.x) < 1e-3f && std::fabs(mid.y - want.y) < 1e-3f);
      }
      EXPECT_TRUE(joined);
    }
  }
}

// Every row of the switch table, released with the current level outside the target world.
TEST_F(WorldMap, SwitchTable) {
  // The entry is the level stored for the target world: its first level when going up, its last
  // when going down. From world 7 that is 3501 for world 8 and 3000 for world 6.
  struct Row { int world; int target; int entry; eTypeMoveFrome status; };
  std::vector<Row> rows;
  for (int w = 1; w <= 10; ++w) {
    // The status does not simply follow the direction: going up from worlds 6 to 9 carries the
    // same status as going down.
    if (w < 10) rows.push_back({w, w + 1, 500 * w + 1, w <= 5 ? MOVE_FROME_MAP_SWITCH_NEXT : MOVE_FROME_MAP_SWITCH_PER});
    if (w > 1) rows.push_back({w, w - 1, 500 * (w - 1), MOVE_FROME_MAP_SWITCH_PER});
  }
  // Nine ways up and nine ways down; worlds 1 and 10 have one button each.
  ASSERT_EQ(rows.size(), 18u);
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.world) + " -> " + std::to_string(r.target));
    DataLoader::MyData.clear();
    // The current level in the middle of the world shown.
    Returning(Progress(500 * (r.world - 1) + 250));
    ASSERT_TRUE(Build(Worlds::SceneName(r.world)));
    Cam()->UnfreezeMap();
    GameObject* b = GameObject::Find("BtnToWorld" + std::to_string(r.target));
    ASSERT_NE(b, nullptr);
    auto* sw = b->GetComponent<SwitchWorldManager>();
    EXPECT_EQ(sw->getWorldNameClickButton(), Worlds::SceneName(r.target));
    // The handlers are called directly, not through a tap. The next world is still locked at this
    // progress, so its button would not take a real tap.
    sw->OnPointerDown();
    sw->OnPointerUp();
    // The load is only pending at this point. The checks below read the old map's data, so they
    // must come before the step that carries the load out.
    EXPECT_EQ(SceneManager::PendingScene(), Worlds::SceneName(r.target));
    EXPECT_EQ(Settings::GetInt("LASTLEVEL", 0), r.entry);
    EXPECT_EQ(DataLoader::m_iLastLevelOffline, r.entry);
    EXPECT_EQ(CameraMovement::pStatusMoveFrom, r.status);
    Vector2 p = DataLoader::Data->mappos[r.entry - 1];
    EXPECT_FLOAT_EQ(Settings::GetFloat("LASTPOS", 0.f), p.y);
    EXPECT_FLOAT_EQ(Settings::GetFloat("LASTPOSX", 0.f), p.x);
    h.Step(1);
  }
}

// The stored text is replaced while the map is open. ReloadMapInfor must read it again and change
// the looks of the existing buttons without a new build; the number in "won:2" is the star count.
TEST_F(WorldMap, ReloadRefreshesEveryButtonOfTheWorld) {
  Returning(Progress(3));
  ASSERT_TRUE(Build("MapScene"));
  EXPECT_EQ(Button(10)->GetComponent<Map>()->StateName(), "locked");
  Settings::SetString("DATA", Progress(20, 2));
  DataLoader::Data->ReloadMapInfor();
  EXPECT_EQ(Button(10)->GetComponent<Map>()->StateName(), "won:2");
  EXPECT_EQ(Button(21)->GetComponent<Map>()->StateName(), "open");
  EXPECT_EQ(DataLoader::m_iCurrentLevel, 21);
  EXPECT_TRUE(Logged(std::string(59, ':') + " Play Reload Map Infor num = 0"));
}

TEST(MapPositions, DamagedTablesFallBackWorldByWorld) {
  std::string good = "level,x,y\n";
  // The height is l % 500, so it falls to 0 at the last level of each world. The "good" case
  // expects this to be accepted: a table that reads well is not tested for climbing.
  for (int l = 1; l <= 5000; ++l) good += std::to_string(l) + ",0.5," + std::to_string(l % 500) + "\n";
  struct Case { const char* name; std::string text; std::vector<int> bad; };
  // Keeps the rows up to level 2399. Level 2400 belongs to world 5 (2001 to 2500), so worlds 1 to
  // 4 are complete and 5 to 10 must fall back.
  std::string shortTable = good.substr(0, good.find("\n2400,"));
  std::string garbled = good;
  // Level 777 lies in world 2 (501 to 1000), so one bad row costs that world its table positions
  // and leaves the other nine as they are.
  garbled.replace(garbled.find("\n777,") + 1, 10, "777,abc,4\n");
  // The binary text is given with its length, because it begins with a zero byte and would
  // otherwise end up empty.
  const Case cases[] = {
      {"missing", "", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {"short", shortTable, {5, 6, 7, 8, 9, 10}},
      {"unreadable row", garbled, {2}},
      {"binary", std::string("\x00\xff\xfe,,\n", 6), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {"good", good, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<int> bad;
    std::vector<Vector2> pos = MapPosTable::Parse(c.text, &bad);
    ASSERT_EQ(pos.size(), 5000u);
    EXPECT_EQ(bad, c.bad);
    for (int w : c.bad)
      for (int l = Worlds::FirstLevel(w); l <= Worlds::LastLevel(w); ++l) {
        // Inside the band the camera shows, climbing.
        ASSERT_LE(std::fabs(pos[l - 1].x), 2.3f);
        // The limits are indexed from zero, so world w has entry w - 1. A level above its limit
        // could not be scrolled to.
        ASSERT_LT(pos[l - 1].y, Worlds::kLimitCamera[w - 1]);
        if (l > Worlds::FirstLevel(w)) {
          // Compared only within a world, since each world's heights start again from the bottom.
          ASSERT_GT(pos[l - 1].y, pos[l - 2].y);
        }
      }
  }
}

TEST(CameraSize, TablesInterpolateAndClamp) {
  CameraResolution cr;
  struct Case { bool map; float r; float size; };
  // The map case at 0.5625 lies between the table points 0.562 and 0.586: 4.448 - 0.0005 * 0.182 /
  // 0.024 gives about 4.4442.
  const Case cases[] = {
      {false, 0.5625f, 6.06f}, {true, 0.45f, 5.421f}, {false, 0.8f, 6.02f},
      {true, 0.5625f, 4.448f + (0.5625f - 0.562f) * (4.266f - 4.448f) / (0.586f - 0.562f)},
      {true, 16.f / 9.f, 3.571f}, {false, 9.f / 21.f, 4.88f},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(CameraResolution::Lookup(c.map ? cr.XMap : cr.XPlay, c.map ? cr.YMap : cr.YPlay, c.r), c.size, 1e-4f)
        << c.r;
}

}  // namespace

namespace {

// Leaving or closing the app writes the store out: what the play scene saved survives a forced
// close after that moment.
TEST(ConfigHolder, PauseAndQuitWriteTheStoreOut) {
  // Both ways out are tried, each with its own harness, so that the second round does not find
  // what the first one wrote.
  for (bool quit : {false, true}) {
    Harness h;
    RegisterGameScenes();
    // The scene holds just the persistent controllers, so the write does not depend on a map or
    // play scene being loaded.
    SceneManager::Register("Empty", [] { AddPersistentControllers(); });
    h.LoadScene("Empty");
    h.Step(1);
    Settings::SetString("DATA", quit ? "True,0,0,2," : "False,3,85200,0,");
    // A second store opened on the same folder sees what has been written out, not the values
    // Settings holds in memory. It must lack the key here, or the check after the event would
    // prove nothing.
    EXPECT_FALSE(SettingsStore(h.dataDir()).HasKey("DATA")) << "written before the moment";
    quit ? Device::NotifyQuit() : Device::NotifyPause();
    EXPECT_EQ(SettingsStore(h.dataDir()).GetString("DATA", ""), quit ? "True,0,0,2," : "False,3,85200,0,");
    SceneManager::Reset(false);
  }
}

}  // namespace
