/*
 * Builds the leaderboard, achievements, saved-games and sign-in screens on one lasting canvas, and
 * the player settings panel on a canvas the caller gives. Each builder creates the widgets, hands
 * the controller pointers to those it will fill or switch, and leaves the screen hidden. The four
 * service controllers sit on a common root, and their buttons find them through a static Instance
 * at the moment of the press. The settings controller sits on its own panel, and its buttons hold
 * a Ref to it instead.
 */
#include "scenes/GameServiceScreens.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "scenes/UiKit.h"
#include "services/AchievementsScreen.h"
#include "services/GameServiceManager.h"
#include "services/LeaderboardScreen.h"
#include "services/SavedGameScreen.h"
#include "services/SettingMapController.h"
#include "shell/SoundController.h"
#include "services/SignInPrompt.h"

using namespace UiKit;

namespace {

constexpr Color kWarn = Color::Hex(0xff9a8a);

Text* LeftLabel(GameObject* parent, const std::string& name, const std::string& text, int size, Vector2 pos,
                Vector2 box, Color color, int align = -1, bool bold = false) {
  // Label creates the text and the alignment is set afterwards: -1 by default, while table columns
  // also pass 0 and 1.
  Text* t = Label(parent, name, text, size, pos, box, color, bold);
  t->align = align;
  return t;
}

void CloseButton(GameObject* panel, Vector2 size, std::function<void()> onClick) {
  // Positions count from the panel's centre, so this is 34 units in from the top right corner: a
  // 450 by 760 panel puts it at (191, 346). With half its width being 28, 6 units of margin
  // remain.
  MakeButton(panel, "Close", "ui_button_round_red", {size.x * 0.5f - 34.f, size.y * 0.5f - 34.f}, {56.f, 56.f},
             "icon_close", "", std::move(onClick));
}

void BuildSignIn(GameObject* root, GameObject* canvas) {
  auto* c = root->AddComponent<SignInPrompt>();
  const Vector2 size{430.f, 330.f};
  GameObject* panel = Overlay(canvas, "SignInPrompt", "ui_panel", size);
  // Overlay returns the inner panel; its parent is the shade around it. The controller gets the
  // parent, so one switch shows or hides both.
  c->objPanel = panel->transform.parent()->gameObject;
  Label(panel, "Title", "SIGN IN", 34, {0.f, 120.f}, {340.f, 50.f}, kGold);
  Label(panel, "Ask", "Your player name", 22, {0.f, 70.f}, {360.f, 32.f}, kCream, false);
  GameObject* box = Rect(panel, "NameBox", {0.5f, 0.5f}, {0.f, 18.f}, {350.f, 58.f});
  AddImage(box, "ui_label_plate");
  auto* field = box->AddComponent<InputField>();
  field->characterLimit = 24;
  field->placeholder = "type a name";
  field->textColor = kCream;
  // The field writes what is typed into this label, so the label starts empty and lies inside the
  // box.
  field->textComponent = LeftLabel(box, "Text", "", 24, {0.f, 2.f}, {310.f, 44.f}, kCream);
  c->field = field;
  c->txMessage = Label(panel, "Message", "", 18, {0.f, -34.f}, {380.f, 28.f}, kWarn, false);
  Label(panel, "Note", "Your achievements stay with this name", 16, {0.f, -62.f},
        {390.f, 24.f}, kDim, false);
  // The handler captures nothing and looks the screen up on each press, so a press after the
  // screen is gone does nothing.
  MakeButton(panel, "Ok", "ui_button_pill_green", {-88.f, -118.f}, {160.f, 66.f}, "", "OK", [] {
    if (SignInPrompt::Instance) SignInPrompt::Instance->OnClickBtn_Ok();
  });
  MakeButton(panel, "Cancel", "ui_button_pill_red", {88.f, -118.f}, {160.f, 66.f}, "", "CANCEL", [] {
    if (SignInPrompt::Instance) SignInPrompt::Instance->OnClickBtn_Cancel();
  });
  // Hides only the overlay: the controller is on `root`, so it stays active and can open the panel
  // later.
  c->objPanel->SetActive(false);
}

void BuildAchievements(GameObject* root, GameObject* canvas) {
  auto* c = root->AddComponent<AchievementsScreen>();
  const Vector2 size{450.f, 760.f};
  GameObject* panel = Overlay(canvas, "AchievementsScreen", "ui_panel", size);
  c->objPanel = panel->transform.parent()->gameObject;
  Label(panel, "Title", "ACHIEVEMENTS", 32, {0.f, 334.f}, {340.f, 48.f}, kGold);
  c->txPlayer = Label(panel, "Player", "", 18, {0.f, 298.f}, {380.f, 28.f}, kDim, false);
  for (int i = 0; i < kAchievementCount; ++i) {
    // Rows are 38 high and 40.5 apart, which leaves a gap of 2.5; row 4 stands at 256 - 162 = 94.
    const float y = 256.f - 40.5f * static_cast<float>(i);
    GameObject* row = Rect(panel, "Row" + std::to_string(i), {0.5f, 0.5f}, {0.f, y}, {390.f, 38.f});
    GameObject* badge = Rect(row, "Badge", {0.5f, 0.5f}, {-175.f, 0.f}, {32.f, 32.f});
    // Written by index, so `rows` must already have room for kAchievementCount entries.
    c->rows[i].badge = AddImage(badge, "icon_trophy");
    c->rows[i].title = LeftLabel(row, "Title", "", 20, {-10.f, 1.f}, {300.f, 32.f}, kCream);
    c->rows[i].state = LeftLabel(row, "State", "", 17, {140.f, 1.f}, {110.f, 32.f}, kDim, 1);
  }
  CloseButton(panel, size, [] {
    if (AchievementsScreen::Instance) AchievementsScreen::Instance->OnClickBtn_Close();
  });
  c->objPanel->SetActive(false);
}

void BuildLeaderboard(GameObject* root, GameObject* canvas) {
  auto* c = root->AddComponent<LeaderboardScreen>();
  const Vector2 size{450.f, 640.f};
  GameObject* panel = Overlay(canvas, "LeaderboardScreen", "ui_panel", size);
  c->objPanel = panel->transform.parent()->gameObject;
  // The labels below are made in kCream too, so a row has its ordinary colour before the screen
  // first fills it.
  c->rowColor = kCream;
  c->selfColor = kGold;
  Label(panel, "Title", "LEADERBOARD", 32, {0.f, 274.f}, {340.f, 48.f}, kGold);
  GameObject* head = Rect(panel, "Header", {0.5f, 0.5f}, {0.f, 226.f}, {390.f, 32.f});
  // Header and rows repeat the same x positions, widths and alignments; change them together or
  // the titles drift off their columns.
  LeftLabel(head, "Rank", "RANK", 16, {-150.f, 0.f}, {80.f, 28.f}, kDim, 0, true);
  LeftLabel(head, "Name", "PLAYER", 16, {-20.f, 0.f}, {200.f, 28.f}, kDim, -1, true);
  LeftLabel(head, "Level", "HIGHEST LEVEL", 16, {130.f, 0.f}, {130.f, 28.f}, kDim, 1, true);
  for (int i = 0; i < LeaderboardScreen::kRows; ++i) {
    // Rows are 40 high and 44 apart: row 0 at 184, row 1 at 140, row 2 at 96.
    const float y = 184.f - 44.f * static_cast<float>(i);
    GameObject* row = Rect(panel, "Row" + std::to_string(i), {0.5f, 0.5f}, {0.f, y}, {390.f, 40.f});
    c->rows[i].obj = row;
    c->rows[i].rank = LeftLabel(row, "Rank", "", 22, {-150.f, 0.f}, {80.f, 34.f}, kCream, 0, true);
    c->rows[i].name = LeftLabel(row, "Name", "", 21, {-20.f, 0.f}, {200.f, 34.f}, kCream);
    c->rows[i].level = LeftLabel(row, "Level", "", 22, {130.f, 0.f}, {130.f, 34.f}, kCream, 1, true);
    // Rows start hidden one by one, so opening the panel does not by itself show empty lines.
    row->SetActive(false);
  }
  c->txStatus = Label(panel, "Status", "", 20, {0.f, -20.f}, {380.f, 30.f}, kDim, false);
  CloseButton(panel, size, [] {
    if (LeaderboardScreen::Instance) LeaderboardScreen::Instance->OnClickBtn_Close();
  });
  c->objPanel->SetActive(false);
}

void BuildSavedGames(GameObject* root, GameObject* canvas) {
  auto* c = root->AddComponent<SavedGameScreen>();
  const Vector2 size{450.f, 600.f};
  GameObject* panel = Overlay(canvas, "SavedGameScreen", "ui_panel", size);
  c->objPanel = panel->transform.parent()->gameObject;
  c->txTitle = Label(panel, "Title", "", 21, {0.f, 236.f}, {320.f, 40.f}, kGold);
  for (int i = 0; i < GameServiceManager::kMaxSavedGamesShown; ++i) {
    // Plates are 80 high and 90 apart: row 0 at 170, row 1 at 80, row 2 at -10.
    const float y = 170.f - 90.f * static_cast<float>(i);
    // The plate itself is the button that picks the row. The handler copies `i`, so each row keeps
    // its own number after the loop ends.
    Button* plate = MakeButton(panel, "Game" + std::to_string(i), "ui_label_plate", {-26.f, y}, {330.f, 80.f}, "", "",
                               [i] {
                                 if (SavedGameScreen::Instance) SavedGameScreen::Instance->OnClickRow(i);
                               });
    GameObject* row = plate->gameObject;
    SavedGameScreen::Row r;
    r.obj = row;
    r.name = LeftLabel(row, "Name", "", 22, {0.f, 14.f}, {290.f, 30.f}, kCream, -1, true);
    r.detail = LeftLabel(row, "Detail", "", 15, {0.f, -16.f}, {290.f, 24.f}, kDim);
    // A child of the row, so it hides with it. The plate ends 165 from its centre and this button
    // starts at 169 (195 - 26), so the two press areas do not overlap.
    Button* del = MakeButton(row, "Delete", "ui_button_round_red", {195.f, 0.f}, {52.f, 52.f}, "icon_close", "", [i] {
      if (SavedGameScreen::Instance) SavedGameScreen::Instance->OnClickBtn_Delete(i);
    });
    r.btnDelete = del->gameObject;
    // Rows are added in loop order, so an entry's index equals the `i` its handlers pass; keep the
    // two in step.
    c->rows.push_back(r);
    row->SetActive(false);
  }
  // Lies at y 80, the place of row 1, and is created later; with text in it while that row shows,
  // the two would cover each other.
  c->txStatus = Label(panel, "Status", "", 19, {0.f, 80.f}, {380.f, 30.f}, kDim, false);
  c->btnCreate = MakeButton(panel, "Create", "ui_button_pill_green", {0.f, -230.f}, {220.f, 70.f}, "", "NEW SAVE", [] {
                   if (SavedGameScreen::Instance) SavedGameScreen::Instance->OnClickBtn_Create();
                 })->gameObject;
  CloseButton(panel, size, [] {
    if (SavedGameScreen::Instance) SavedGameScreen::Instance->OnClickBtn_Close();
  });
  c->objPanel->SetActive(false);
}

}  // namespace

void AddGameServiceManager() {
  // Makes repeated calls harmless: while a manager exists, no second canvas or set of screens is
  // built.
  if (GameServiceManager::Instance) return;
  GameObject* root = GameObject::Create("GameServiceManager");
  root->AddComponent<GameServiceManager>();
  // Its own canvas, drawn over every scene's and kept with the manager.
  GameObject* canvasObj = GameObject::Create("GameServiceCanvas");
  canvasObj->AddComponent<Canvas>()->sortingOrder = 90;
  // The controllers on `root` keep pointers to widgets under this canvas, so it must not go away
  // with the scene that happened to create it.
  canvasObj->DontDestroyOnLoad();
  BuildLeaderboard(root, canvasObj);
  BuildAchievements(root, canvasObj);
  BuildSavedGames(root, canvasObj);
  BuildSignIn(root, canvasObj);  // last: over the screens it may open above
}

void AddSettingMapPanel(GameObject* canvas, GameObject* topBar) {
  const Vector2 size{420.f, 640.f};
  GameObject* panel = Overlay(canvas, "SettingMapPanel", "ui_panel", size);
  // Here the controller sits on the shade itself, unlike the service screens, so it is switched on
  // and off together with the panel.
  GameObject* shade = panel->transform.parent()->gameObject;
  auto* c = shade->AddComponent<SettingMapController>();
  Label(panel, "Title", "PLAYER", 34, {0.f, 270.f}, {300.f, 48.f}, kGold);
  c->txPlayer = Label(panel, "Player", "", 19, {0.f, 230.f}, {360.f, 28.f}, kDim, false);
  Ref<SettingMapController> ref(c);
  // Turns a controller method into a button handler: on(&SettingMapController::OnCallSave) returns
  // a function that checks the Ref and then calls OnCallSave on it. The lambda copies `ref` and
  // `fn`, so it stays valid after this function returns.
  auto on = [ref](void (SettingMapController::*fn)()) {
    return [ref, fn] {
      if (ref) (ref.get()->*fn)();
    };
  };
  MakeButton(panel, "Leaderboard", "ui_button_pill_violet", {0.f, 170.f}, {320.f, 70.f}, "icon_leaderboard",
             "LEADERBOARD", on(&SettingMapController::OnClickBtn_ShowLearderboard));
  MakeButton(panel, "Achievements", "ui_button_pill_violet", {0.f, 90.f}, {320.f, 70.f}, "icon_trophy",
             "ACHIEVEMENTS", on(&SettingMapController::OnClickBtn_ShowAchievement));
  MakeButton(panel, "Save", "ui_button_pill_green", {0.f, 10.f}, {320.f, 70.f}, "icon_next", "SAVE GAME",
             on(&SettingMapController::OnCallSave));
  MakeButton(panel, "Load", "ui_button_pill_gold", {0.f, -70.f}, {320.f, 70.f}, "icon_back", "LOAD GAME",
             on(&SettingMapController::OnCallLoad));
  // Shares its place with the sign-in button below, so with both active they would cover each
  // other; the controller gets both objects to switch them.
  c->objBtnSignOut = MakeButton(panel, "SignOut", "ui_button_pill_red", {0.f, -150.f}, {320.f, 70.f}, "", "SIGN OUT",
                                on(&SettingMapController::OnClickBtn_SignOut))->gameObject;
  c->objBtnSignIn = MakeButton(panel, "SignIn", "ui_button_pill_green", {0.f, -150.f}, {320.f, 70.f}, "", "SIGN IN",
                               on(&SettingMapController::OnClickBtn_SignIn))->gameObject;
  GameObject* notif = Rect(panel, "Notif", {0.5f, 0.5f}, {0.f, -245.f}, {380.f, 84.f});
  AddImage(notif, "ui_label_plate");
  Text* tx = Label(notif, "Text", "", 17, {0.f, 0.f}, {340.f, 70.f}, kCream, false);
  // Messages vary in length, so the text may break into lines and adjust its size to stay within
  // the 340 by 70 box.
  tx->wrap = true;
  tx->bestFit = true;
  c->ObjNotif = notif;
  c->txNotif = tx;
  CloseButton(panel, size, on(&SettingMapController::OnClickBtn_Close));
  // Hidden only after everything is wired; the settings button below is what opens it.
  shade->SetActive(false);

  // The button lives under `topBar`, not under the panel, so it holds a checked reference in case
  // the panel is gone when it is pressed.
  Ref<GameObject> shown(shade);
  MakeButton(topBar, "Settings", "ui_button_round_violet", {186.f, -4.f}, {72.f, 72.f}, "icon_settings", "", [shown] {
    // The sound is optional: without a sound controller the panel still opens.
    if (SoundController::Sound) SoundController::Sound->Click();
    if (shown) shown->SetActive(true);
  });
}
