/*
 * Builds the play scene's UI and the objects that drive it: play record, background, effect
 * spawner and timer. BuildPlaySceneUI creates those controllers first, then fills their pointer
 * fields as each widget is made. The Timer is the hub: the time bar, captions, goal popup and the
 * pause, revive, win, lose and help screens are stored in its fields, and many buttons call back
 * through Timer::timer. PLayerInfo's mode and level are read while building to pick wording and
 * icons, so they must be set beforehand. Creation order on the canvas matters too, since later
 * elements lie over earlier ones.
 */
#include "scenes/PlaySceneUI.h"

#include <algorithm>
#include <string>

#include "board/EffectSpawner.h"
#include "board/SetBackground.h"
#include "platform/anim/Animation.h"
#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Text.h"
#include "play/LoseUI.h"
#include "play/MenuReviveManager.h"
#include "play/PauseUI.h"
#include "play/Timer.h"
#include "play/TimerUpdate.h"
#include "play/WinUI.h"
#include "progress/PLayerInfo.h"
#include "scenes/BackdropFit.h"
#include "scenes/BottomInsetFit.h"
#include "scenes/EffectTemplates.h"
#include "scenes/GameScenes.h"
#include "scenes/MusicCue.h"
#include "scenes/PanelTween.h"
#include "scenes/PromoPanels.h"
#include "scenes/ShellPopups.h"
#include "scenes/TimebarLook.h"
#include "scenes/UiKit.h"
#include "services/GameConfigAds.h"
#include "services/LanguageHelp.h"
#include "shell/DuvUzadBtnInfoScene.h"
#include "shell/PopupOpener.h"

using namespace UiKit;

namespace {

constexpr Vector2 kTop{0.5f, 1.f}, kBottom{0.5f, 0.f}, kCentre{0.5f, 0.5f};
// Shared by the frame, the warning overlay and the glint's gauge, which must agree in size to stay
// aligned.
constexpr Vector2 kTimebarSize{262.f, 38.f};

// Looked up afresh at each tap, so the button listeners capture no Timer pointer; they test the
// result for null before using it.
Timer* T() { return Timer::timer; }

// A word of the play scene in the player's language, `en` when the language file lacks it.
std::string W(const std::string& key, const std::string& en) { return LanguageHelp::Get(key, en); }
// The number is passed as text to fill the {0} of a phrase: with 12, "LEVEL {0}" reads "LEVEL 12".
std::string W(const std::string& key, const std::string& en, int n) { return LanguageHelp::Get(key, en, std::to_string(n)); }

// The fill's trough inside a bar frame of `frame` size (the art's trough: x 12..388 of 400,
// y 10..36 of 46).
constexpr Vector2 kTroughMin{12.f / 400.f, 10.f / 46.f}, kTroughMax{388.f / 400.f, 36.f / 46.f};
Vector2 TroughSize(Vector2 frame) {
  return {frame.x * (kTroughMax.x - kTroughMin.x), frame.y * (kTroughMax.y - kTroughMin.y)};
}

// A bar: frame, fill in the frame's trough, returns the fill image.
Image* Bar(GameObject* parent, const std::string& name, const std::string& frame, const std::string& fill, Vector2 anchor,
           Vector2 pos, Vector2 size, GameObject** frameOut) {
  GameObject* f = Rect(parent, name, anchor, pos, size);
  AddImage(f, frame);
  GameObject* trough = GameObject::Create("Fill", &f->transform);
  auto* rt = trough->AddComponent<RectTransform>();
  // Anchors given as fractions of the frame, with no extra size, keep the fill exactly on the
  // trough whatever size the frame has.
  rt->anchorMin = kTroughMin;
  rt->anchorMax = kTroughMax;
  rt->sizeDelta = {0.f, 0.f};
  Image* im = AddImage(trough, fill);
  // The fill grows from the left, so its right end is the full one; the glint's gauge depends on
  // that direction.
  im->fillMethod = Image::FillMethod::Horizontal;
  im->fillOrigin = 0;
  // frameOut may be null. Callers that pass it get the frame, to hang icons and overlays on the
  // bar.
  if (frameOut) *frameOut = f;
  return im;
}

void BuildHud(GameObject* canvas, EffectSpawner* fx, PLayerInfo* info) {
  GameObject* plate = Rect(canvas, "Hud", kTop, {0.f, 0.f}, {480.f, 124.f});
  AddImage(plate, "ui_hud_plate", true);
  // Centres of the three columns. They are 157 apart and the values 136 wide, which leaves 21
  // units between neighbours.
  const float wells[3] = {-157.f, 0.f, 157.f};
  const bool classic = PLayerInfo::MODE == PLayerInfo::MODE_CLASSIC;
  // These names go into the object names and stay English, while the captions shown to the player
  // come from the language file.
  const char* names[3] = {classic ? "CLASSIC" : "LEVEL", "SCORE", "BEST"};
  const std::string captions[3] = {classic ? W("play_classic", "CLASSIC") : W("play_level", "LEVEL"),
                                   W("play_score", "SCORE"), W("play_best", "BEST")};
  Text* values[3];
  for (int i = 0; i < 3; ++i) {
    Label(plate, std::string(names[i]) + "Caption", captions[i], 15, {wells[i], 24.f}, {130.f, 24.f}, kDim);
    values[i] = Label(plate, std::string(names[i]) + "Value", "0", 30, {wells[i], -10.f}, {136.f, 44.f}, kCream);
  }
  values[1]->color = kGold;
  // The first value belongs to two owners: the effect spawner and the play record both hold this
  // same Text, so a write by either shows in the one field.
  fx->level = values[0];
  fx->Score = values[1];
  fx->best = values[2];
  info->textlv = values[0];
}

GameObject* Caption(GameObject* canvas, const std::string& name, const std::string& text) {
  GameObject* c = Rect(canvas, name, kCentre, {0.f, 60.f}, {440.f, 110.f});
  AddImage(c, "ui_ribbon");
  // The band between the ribbon's folds is about 300 units wide; a longer text shrinks to it.
  Label(c, "Text", text, 34, {0.f, 3.f}, {300.f, 50.f}, kCream);
  auto* anim = c->AddComponent<Animation>();
  AnimationClip pop("Pop");
  // The empty path aims the clip at the ribbon itself. It grows from 0.3 to 1.12 in 0.18 s, then
  // settles at 1 by 0.3 s.
  pop.Scale("", {{0.f, 0.3f}, {0.18f, 1.12f}, {0.3f, 1.f}});
  anim->AddClip(std::move(pop));
  c->SetActive(false);
  return c;
}

// A play-scene screen: a full-screen shade holding a panel.
struct ScreenParts {
  GameObject* shade;
  GameObject* panel;
};

ScreenParts MakeScreen(GameObject* canvas, const std::string& name, const std::string& sprite, Vector2 size) {
  GameObject* panel = Overlay(canvas, name, sprite, size);
  // Overlay returns the panel, so the shade is taken as its parent. This relies on the panel being
  // a direct child of the shade.
  return {panel->transform.parent()->gameObject, panel};
}

// The screen springs open each time it is shown, takes every tap beside its panel, and starts
// hidden in `field`.
void Finish(const ScreenParts& s, Ref<GameObject>& field) {
  // PanelTween looks for a child called "Panel" on its own object, so it belongs on the shade and
  // not on the panel. The button after it has no listener: it is there just to absorb taps.
  s.shade->AddComponent<PanelTween>();
  s.shade->AddComponent<Button>();
  // Stored before hiding, so the owner of the field has a handle for showing the screen later.
  field = s.shade;
  s.shade->SetActive(false);
}

// The ribbon across a panel's top with its title.
void Ribbon(GameObject* panel, float y, const std::string& title, int font, float width) {
  // y is measured from the panel's centre. On the 560-high win panel, 262 puts the ribbon's centre
  // 18 below the top edge, so the 100-high ribbon stands out 32 above it. width limits the text,
  // not the ribbon.
  GameObject* ribbon = Rect(panel, "Ribbon", kCentre, {0.f, y}, {400.f, 100.f});
  AddImage(ribbon, "ui_ribbon");
  Label(ribbon, "Text", title, font, {0.f, 3.f}, {width, 44.f}, kCream);
}

void BuildPause(GameObject* canvas, Timer* timer) {
  // PauseUI goes on the shade, the object that is switched on and off, and not on the panel inside
  // it.
  const ScreenParts screen = MakeScreen(canvas, "PauseUI", "ui_panel", {400.f, 500.f});
  GameObject* panel = screen.panel;
  screen.shade->AddComponent<PauseUI>();
  Label(panel, "Title", W("pause_title", "PAUSED"), 40, {0.f, 190.f}, {300.f, 56.f}, kGold);
  // The three choices are 80 high and 90 apart, leaving 10 units between them.
  MakeButton(panel, "Resume", "ui_button_pill_green", {0.f, 90.f}, {230.f, 80.f}, "icon_play", W("pause_resume", "RESUME"),
             [] { if (T()) T()->Resume(); });
  MakeButton(panel, "Restart", "ui_button_pill_gold", {0.f, 0.f}, {230.f, 80.f}, "icon_retry", W("pause_retry", "RETRY"),
             [] { if (T()) T()->Restart(); });
  MakeButton(panel, "Home", "ui_button_pill_violet", {0.f, -90.f}, {230.f, 80.f}, "icon_home", W("pause_home", "HOME"),
             [] { if (T()) T()->Home(); });
  // The same switches as home, map and settings: four looks, and the players really muted.
  ShellPopups::AudioButtons(panel, {-55.f, -185.f}, {55.f, -185.f}, 76.f, "ui_button_round_violet");
  Finish(screen, timer->PauseUI);
}

void BuildRevive(GameObject* canvas, Timer* timer) {
  const ScreenParts screen = MakeScreen(canvas, "ReviveMenuUI", "ui_panel_wide", {420.f, 330.f});
  GameObject* panel = screen.panel;
  auto* menu = screen.shade->AddComponent<MenuReviveManager>();
  Label(panel, "Title", W("revive_title", "OUT OF TIME!"), 34, {0.f, 112.f}, {340.f, 48.f}, kGold);
  Label(panel, "Offer", W("revive_offer", "Watch a video for up to"), 21, {0.f, 62.f}, {360.f, 30.f}, kCream, false);
  Label(panel, "Offer2", W("revive_offer2", "135 more seconds"), 25, {0.f, 32.f}, {360.f, 32.f}, kCream);
  // Without an ads instance this counts as no video. The one answer decides both the note and
  // whether the revive button can be pressed, so the two agree.
  bool video = GameConfigAds::m_instance && GameConfigAds::m_instance->CheckAds_RewardAvailable();
  Text* note = Label(panel, "NoVideo", W("revive_novideo", "No video is available right now."), 16, {0.f, 0.f}, {360.f, 24.f}, kDim, false);
  // The label is kept and just emptied when a video is ready.
  if (video) note->text.clear();
  // One Ref is copied into the three listeners, each of which tests it before calling the manager.
  Ref<MenuReviveManager> m(menu);
  Button* revive = MakeButton(panel, "Revive", "ui_button_pill_green", {-98.f, -70.f}, {186.f, 66.f}, "icon_video",
                              W("revive_revive", "REVIVE"), [m] { if (m) m->OnClickBtn_Revive(); });
  // Without a video the button could do nothing anyway: it shows greyed, as the note says.
  revive->interactable = video;
  MakeButton(panel, "No", "ui_button_pill_red", {98.f, -70.f}, {186.f, 66.f}, "", W("revive_no", "NO THANKS"),
             [m] { if (m) m->OnClickBtn_No(); });
  // Centred at (182, 138) and 54 wide, it ends at 209 and 165, level with the corner of the 420 by
  // 330 panel.
  MakeButton(panel, "Close", "ui_button_round_red", {182.f, 138.f}, {54.f, 54.f}, "icon_close", "",
             [m] { if (m) m->OnClickBtn_Close(); });
  Finish(screen, timer->ReviveMenuUI);
}

void BuildWin(GameObject* canvas, Timer* timer) {
  const ScreenParts screen = MakeScreen(canvas, "WinUI", "ui_panel", {420.f, 560.f});
  GameObject* panel = screen.panel;
  auto* win = screen.shade->AddComponent<WinUI>();
  // Without a play record the title falls back to level 1; the lose screen and the goal popup do
  // likewise.
  Ribbon(panel, 262.f, W("win_level", "LEVEL {0}", PLayerInfo::MapPlayer ? PLayerInfo::MapPlayer->Level() : 1), 30, 300.f);
  Label(panel, "Complete", W("win_complete", "COMPLETE!"), 36, {0.f, 178.f}, {340.f, 50.f}, kGold);
  // The stars form a low arch: the middle one sits 20 units higher and is drawn at 116 instead of
  // 96.
  const Vector2 spots[3] = {{-112.f, 80.f}, {0.f, 100.f}, {112.f, 80.f}};
  for (int i = 0; i < 3; ++i) {
    float side = i == 1 ? 116.f : 96.f;
    GameObject* slot = Rect(panel, "StarSlot" + std::to_string(i), kCentre, spots[i], {side, side});
    AddImage(slot, "ui_star_empty");
    // The gold star takes the exact place and size of its empty slot and is created after it, so
    // it covers the slot when shown. Its index in Stargold matches the slot, left to right.
    GameObject* gold = Rect(panel, "Stargold" + std::to_string(i), kCentre, spots[i], {side, side});
    AddImage(gold, "ui_star_full");
    auto* anim = gold->AddComponent<Animation>();
    AnimationClip pop("Pop");
    // The star drops in from 1.8 times its size, dips to 0.9 at 0.22 s and rests at 1 by 0.32 s,
    // while it fades in over the first 0.15 s.
    pop.Scale("", {{0.f, 1.8f}, {0.22f, 0.9f}, {0.32f, 1.f}}).Fade("", {{0.f, 0.f}, {0.15f, 1.f}});
    anim->AddClip(std::move(pop));
    gold->SetActive(false);
    win->Stargold[i] = gold;
  }
  // Makes one result line and returns its value Text for WinUI to fill. The caption's box runs
  // from -165 to 5 and the value's from -5 to 165, with opposite alignments that push the texts to
  // the outer edges.
  auto row = [&](const std::string& name, const std::string& caption, float y, Color c) {
    Label(panel, name + "Caption", caption, 20, {-80.f, y}, {170.f, 32.f}, kDim)->align = -1;
    Text* v = Label(panel, name, "0", 28, {80.f, y}, {170.f, 36.f}, c);
    v->align = 1;
    return v;
  };
  win->Score = row("Score", W("play_score", "SCORE"), -20.f, kGold);
  win->TimeBonus = row("TimeBonus", W("win_timebonus", "TIME BONUS"), -62.f, kCream);
  win->Best = row("Best", W("play_best", "BEST"), -104.f, kCream);
  MakeButton(panel, "Home", "ui_button_round_violet", {-120.f, -200.f}, {84.f, 84.f}, "icon_home", "",
             [] { if (T()) T()->Home(); });
  MakeButton(panel, "Restart", "ui_button_round_gold", {0.f, -200.f}, {84.f, 84.f}, "icon_retry", "",
             [] { if (T()) T()->Restart(); });
  MakeButton(panel, "Next", "ui_button_round_green", {120.f, -200.f}, {96.f, 96.f}, "icon_next", "",
             [] { if (T()) T()->Next(); });
  // The panel's lower edge is at -280, so the ad panel is centred 72 units below it.
  AddAdsNativePanel(panel, {0.f, -352.f});
  Finish(screen, timer->WinUI);
  // Made after the win screen on the same canvas, so that the rating menu lies over it.
  win->objMenuRate = ShellPopups::BuildMenuRate(canvas);
}

void BuildLose(GameObject* canvas, Timer* timer) {
  const ScreenParts screen = MakeScreen(canvas, "LoseUI", "ui_panel", {420.f, 470.f});
  GameObject* panel = screen.panel;
  auto* lose = screen.shade->AddComponent<LoseUI>();
  // A mode other than MODE_LEVEL gets the classic wording: no more moves instead of out of time.
  const bool level = PLayerInfo::MODE == PLayerInfo::MODE_LEVEL;
  Ribbon(panel, 218.f, level ? W("lose_outoftime", "OUT OF TIME") : W("lose_nomoves", "NO MORE MOVES"), 28, 320.f);
  const int n = PLayerInfo::MapPlayer ? PLayerInfo::MapPlayer->Level() : 1;
  // For level 7 this reads "Level 7 failed" in level mode and "Classic level 7" otherwise.
  std::string sub = level ? W("lose_failed", "Level {0} failed", n) : W("lose_classic", "Classic level {0}", n);
  Label(panel, "Sub", sub, 24, {0.f, 130.f}, {340.f, 36.f}, kDim);
  Label(panel, "ScoreCaption", W("play_score", "SCORE"), 20, {0.f, 72.f}, {200.f, 30.f}, kDim);
  lose->Score = Label(panel, "Score", "0", 44, {0.f, 30.f}, {300.f, 56.f}, kGold);
  Label(panel, "BestCaption", W("play_best", "BEST"), 20, {0.f, -26.f}, {200.f, 30.f}, kDim);
  lose->Best = Label(panel, "Best", "0", 30, {0.f, -60.f}, {300.f, 40.f}, kCream);
  MakeButton(panel, "Home", "ui_button_round_violet", {-70.f, -160.f}, {88.f, 88.f}, "icon_home", "",
             [] { if (T()) T()->Home(); });
  MakeButton(panel, "Restart", "ui_button_round_gold", {70.f, -160.f}, {88.f, 88.f}, "icon_retry", "",
             [] { if (T()) T()->Restart(); });
  // Centred 73 units below the panel's lower edge at -235, nearly the same gap as on the win
  // screen.
  AddAdsNativePanel(panel, {0.f, -308.f});
  Finish(screen, timer->LoseUI);
}

void BuildHelp(GameObject* canvas, Timer* timer) {
  const ScreenParts screen = MakeScreen(canvas, "MenuHelp", "ui_panel", {420.f, 520.f});
  GameObject* panel = screen.panel;
  Label(panel, "Title", W("help_title", "HOW TO PLAY"), 34, {0.f, 205.f}, {340.f, 50.f}, kGold);
  // The game in three steps, the same words as the help pages; each wraps in its box and
  // shrinks when a translation runs long.
  const std::pair<const char*, const char*> steps[] = {
      {"help_swap", "Swap two neighbouring jewels to line up three or more of one colour."},
      {"help_star", "Clear every glowing cell and the star drops in: bring it to the bottom of its column to win."},
      {"help_clock", "Win before the time bar runs out: the seconds left add to your score."}};
  // Centre of the first line. Steps of 96 put the three at 118, 22 and -74; their boxes are 84
  // high, so 12 units stay free between them, and the last ends at -116, above the button's top at
  // -153.
  float y = 118.f;
  for (const auto& [key, en] : steps) {
    Text* t = Label(panel, "Line", W(key, en), 21, {0.f, y}, {370.f, 84.f}, kCream, false);
    t->wrap = true;
    y -= 96.f;
  }
  // Made without an action, because the close handler lives on the button's own object and can be
  // added just after that object exists.
  Button* ok = MakeButton(panel, "Close", "ui_button_pill_green", {0.f, -190.f}, {200.f, 74.f}, "",
                          W("help_play_go", "PLAY!"), {});
  auto* handler = ok->gameObject->AddComponent<DuvUzadBtnInfoScene>();
  Ref<DuvUzadBtnInfoScene> h(handler);
  // CloseHelp is told which object to close: the shade, so the dimming goes together with the
  // panel.
  Ref<GameObject> target(screen.shade);
  ok->AddListener([h, target] { if (h) h->OnClickButton_CloseHelp(target.get()); });
  Finish(screen, timer->objMenuHelp);
}

}  // namespace

void BuildPlaySceneUI(GameObject* boardRoot, GameObject* noSelect) {
  AddPersistentControllers();

  // The play record first: the background reads its number when it wakes.
  auto* info = GameObject::Create("PLayerInfo")->AddComponent<PLayerInfo>();

  GameObject* bg = GameObject::Create("Background");
  auto* sr = bg->AddComponent<SpriteRenderer>();
  sr->sortingLayer = "Background";
  // At z 50 the backdrop lies far behind the board, as seen from the camera at z -10.
  bg->transform.localPosition = {0.f, 0.f, 50.f};
  bg->AddComponent<BackdropFit>();
  bg->AddComponent<SetBackground>()->Background = {"bg_play_0", "bg_play_1", "bg_play_2", "bg_play_3"};

  GameObject* fxRoot = GameObject::Create("Effects");
  GameObject* flights = GameObject::Create("ScreenEffects");
  // Under the board, crash pieces use cell coordinates. A null boardRoot is accepted and leaves
  // this object at the scene's root.
  GameObject* crashRoot = GameObject::Create("JewelCrash", boardRoot ? &boardRoot->transform : nullptr);

  GameObject* canvas = GameObject::Create("PlayCanvas");
  auto* cv = canvas->AddComponent<Canvas>();
  cv->mode = Canvas::Mode::CameraSpace;
  cv->sortingLayer = "UI";

  // Created before the HUD and the bars, because these write their widgets into its fields.
  GameObject* fxObj = GameObject::Create("EffectSpawner");
  auto* fx = fxObj->AddComponent<EffectSpawner>();
  fx->parent = fxRoot;
  fx->objScreen = flights;
  fx->JewelCrashParent = crashRoot;
  fx->EffectTemplates = MakeEffectTemplates();
  fx->UnseenEffects = MakeUnseenEffects();

  GameObject* timerObj = GameObject::Create("Timer");
  auto* timer = timerObj->AddComponent<Timer>();
  // The countdown is a separate component on the Timer's object, so it can be switched on and off
  // while the Timer itself stays enabled.
  auto* upd = timerObj->AddComponent<TimerUpdate>();
  upd->SetEnabled(false);  // the level's start switches the countdown on
  timer->update = upd;
  timer->NoSelect = noSelect;

  BuildHud(canvas, fx, info);

  // Bottom strip, between the pause and hint buttons: the time bar over the energy bar.
  GameObject* timeFrame = nullptr;
  // Height 38 at y 72 spans 53 to 91. The energy bar below spans 9 to 43, so 10 units separate
  // them.
  timer->Timebar = Bar(canvas, "Timebar", "ui_timebar_frame", "ui_timebar_fill", kBottom, {0.f, 72.f}, kTimebarSize, &timeFrame);
  fx->objTimer = timeFrame;
  // The same size and centre as the frame, so the warning art covers it edge to edge.
  GameObject* warn = Rect(timeFrame, "Warn", kCentre, {0.f, 0.f}, kTimebarSize);
  AddImage(warn, "ui_timebar_warn");
  {
    auto* pulse = warn->AddComponent<Animation>();
    AnimationClip c("Pulse");
    // Opacity falls from 1 to 0.35 and returns to 1 over 0.7 s. Equal first and last values let
    // the loop repeat without a jump.
    c.Fade("", {{0.f, 1.f}, {0.35f, 0.35f}, {0.7f, 1.f}}).Looping();
    pulse->AddClip(std::move(c));
  }
  warn->SetActive(false);
  timer->objTimebarWarn = warn;
  // Classic mode fills the bar with score towards the level's target: a trophy, not a clock.
  const bool classic = PLayerInfo::MODE == PLayerInfo::MODE_CLASSIC;
  // The pivot is on the icon's right edge, so at x 8 the 40-wide icon spans -32 to 8 from the
  // frame's left side.
  GameObject* clock = Rect(timeFrame, "Clock", {0.f, 0.5f}, {1.f, 0.5f}, {8.f, 0.f}, {40.f, 40.f});  // left of the trough, never over the fill
  AddImage(clock, classic ? "icon_trophy" : "fx_flying_clock");
  auto* look = timeFrame->AddComponent<TimebarLook>();
  look->classic = classic;
  look->fill = timer->Timebar;
  look->label = Label(timeFrame, "Readout", "", 20, {8.f, 1.f}, {220.f, 30.f}, kCream);
  // The readout is made in both modes, so look->label is always set, but it shows in classic mode
  // only.
  look->label->gameObject->SetActive(classic);

  GameObject* energyFrame = nullptr;
  fx->Energy = Bar(canvas, "Energy", "ui_energybar_frame", "ui_energybar_fill", kBottom, {0.f, 26.f}, {262.f, 34.f}, &energyFrame);
  // Energy starts empty, whatever fill a new image has.
  fx->Energy->fillAmount = 0.f;
  // A star on its end, like the time bar's clock: the mini stars fly into this bar.
  AddImage(Rect(energyFrame, "Star", {0.f, 0.5f}, {-4.f, 0.f}, {38.f, 38.f}), "fx_mini_star");

  // The time left again as a glint riding on the fill's edge: an upright scroll bar laid
  // along the trough (turned a quarter clockwise, so its top is the bar's full end) with a
  // handle of no length, carrying the glint turned back upright.
  const Vector2 trough = TroughSize(kTimebarSize);
  // Width and height are swapped on purpose: 21.5 wide by 246.3 high becomes 246.3 by 21.5 after
  // the quarter turn, which matches the trough.
  GameObject* gauge = Rect(timer->Timebar->gameObject, "Gauge", kCentre, {0.f, 0.f}, {trough.y, trough.x});
  gauge->transform.localRotationZ = -90.f;
  auto* bar = gauge->AddComponent<Scrollbar>();
  // The bar is a gauge, not a control, so the player must not be able to drag it.
  bar->interactable = false;
  bar->size = 0.f;
  GameObject* handle = Stretch(gauge, "Handle");
  bar->handleRect = handle->GetComponent<RectTransform>();
  GameObject* glint = Rect(handle, "Glint", kCentre, {0.f, 0.f}, {18.f, 40.f});
  // Cancels the gauge's -90, so the art stands upright again. Change one angle and the other has
  // to follow.
  glint->transform.localRotationZ = 90.f;
  AddImage(glint, "ui_timebar_glint");
  timer->m_pScrollBar = bar;

  Button* pause = MakeButton(canvas, "Pause", "ui_button_round_violet", {0.f, 0.f}, {84.f, 84.f}, "icon_pause", "",
                             [] { if (T()) T()->Pause(); });
  {
    // MakeButton takes no anchor, so the button is moved to the bottom left corner afterwards. Its
    // {62, 56} mirrors the hint button's {-62, 56} on the right.
    auto* rt = pause->GetComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = {0.f, 0.f};
    rt->anchoredPosition = {62.f, 56.f};
  }
  // The bottom row rises above a banner strip.
  for (GameObject* o : {timeFrame, energyFrame, pause->gameObject}) o->AddComponent<BottomInsetFit>();

  // Effects drawn with the font live in the canvas, in front of the board and behind the panels.
  GameObject* fxLayer = Stretch(canvas, "EffectLayer");
  fx->scoreParent = fxLayer;
  // The spawner keeps the Animator rather than the object.
  fx->redglass = MakeRedGlass(canvas)->GetComponent<Animator>();

  // The three captions share one place on the canvas and start hidden. Being made before the
  // screens, they end up underneath them.
  timer->objTxLevelComplete = Caption(canvas, "TxLevelComplete", W("cap_levelcomplete", "LEVEL COMPLETE!"));
  timer->objTxBonusTime = Caption(canvas, "TxBonusTime", W("cap_timebonus", "TIME BONUS!"));
  timer->Nomove = Caption(canvas, "Nomove", W("lose_nomoves", "NO MORE MOVES"));

  // The level's goal, shown as it starts, on the popup canvas over everything.
  ShellPopups::AddPopupCanvas();
  auto* goal = timerObj->AddComponent<PopupOpener>();
  // The popup is prepared for the current level and mode, then handed to the Timer along with its
  // opener.
  goal->popupPrefab = ShellPopups::TargetPopup(PLayerInfo::MapPlayer ? PLayerInfo::MapPlayer->Level() : 1, classic);
  timer->targetPopup = goal;

  // The screens come after the HUD, bars, pause button and captions, so that their shades cover
  // all of these. Among themselves the later ones lie on top, with help lowest.
  BuildHelp(canvas, timer);
  BuildPause(canvas, timer);
  BuildRevive(canvas, timer);
  BuildLose(canvas, timer);
  BuildWin(canvas, timer);

  // Setting clip after adding the component is early enough, because the cue reads it in Start.
  GameObject::Create("Music")->AddComponent<MusicCue>()->clip = 1;
}
