/*
 * Drives one play from its start to the win or lose screen, with GameController::GameState as the
 * shared state that gates each phase. In level mode Tick counts the clock down and, at zero,
 * offers one revive before losing. Win starts a chain of coroutines, each starting the next:
 * caption, exploding special jewels, paying the time bonus, result screen. Classic mode instead
 * feeds points into the score through the bar.
 */
#include "play/Timer.h"

#include <algorithm>

#include "board/EffectSpawner.h"
#include "board/GameController.h"
#include "board/JewelSpawner.h"
#include "platform/device/Device.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/store/Settings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Scrollbar.h"
#include "play/TimerUpdate.h"
#include "play/WinUI.h"
#include "progress/DataLoader.h"
#include "progress/PLayerInfo.h"
#include "shell/ButtonActionController.h"
#include "shell/Popup.h"
#include "shell/PopupOpener.h"
#include "shell/SoundController.h"

namespace {

// With no controller the play counts as lost, so ticking, pausing and score feeding do nothing.
int State() { return GameController::action ? GameController::action->GameState : Timer::LOST; }

void SetState(int s) {
  if (GameController::action) GameController::action->GameState = s;
}

int Level() { return PLayerInfo::MapPlayer ? PLayerInfo::MapPlayer->Level() : 1; }

// Returns a reference so that callers can add in place; without player info the writes land in a
// static fallback.
int& Score() {
  static int none = 0;
  return PLayerInfo::Info ? PLayerInfo::Info->Score : none;
}


bool Shown(const Ref<GameObject>& obj) { return obj && obj->activeSelf(); }

}  // namespace

void Timer::Show(const Ref<GameObject>& obj, bool on) {
  if (obj) obj->SetActive(on);
}

void Timer::Awake() {
  timer = this;
  // Closing the game during the end-of-level sequence must not lose the win.
  const ObjectId me = id();
  // The callback holds the id instead of the pointer, so one registered by an earlier, destroyed
  // timer does nothing.
  Device::OnQuit([me] {
    if (Timer::timer && Timer::timer->id() == me && Object::Alive(me)) Timer::timer->StoreWinOnQuit();
  });
}

void Timer::OnDestroy() {
  // A newer timer may already have taken the pointer, which must then survive this one's
  // destruction.
  if (timer == this) timer = nullptr;
}

void Timer::Start() {
  // The bar's full length is read here, so a level's GameTime has to be set before Start runs.
  _time = GameTime;
  if (Timebar) Timebar->fillAmount = 0.f;
  if (m_pScrollBar) m_pScrollBar->SetValueWithoutNotify(0.f);
  if (PLayerInfo::MODE == PLayerInfo::MODE_LEVEL && Level() == 1)
    StartCoroutine(IEShowMenuHelp());
  else if (targetPopup)
    targetPopup->OpenPopup(false);
}

Routine Timer::IEShowMenuHelp() {
  co_await WaitForSeconds(1.8f);
  Show(objMenuHelp, true);
  // The freeze outlasts this routine, which does not set the scale back itself.
  Time::timeScale = 0.f;
}

void Timer::TimeTick(bool b) {
  if (update) update->SetEnabled(b && PLayerInfo::MODE == PLayerInfo::MODE_LEVEL);
}

void Timer::timebarprocess(float time) {
  // A zero full length gives an empty bar instead of a division by zero.
  float f = _time > 0 ? time / _time : 0.f;
  if (Timebar) Timebar->fillAmount = f;
  if (m_pScrollBar) m_pScrollBar->SetValueWithoutNotify(f);
}

void Timer::Tick() {
  if (GameTime > 0 && State() == PLAYING) {
    // The last step may go below zero, for example 0.010 s less a 0.016 s frame. Expiry is handled
    // on the next Tick, since this branch returns.
    GameTime -= Time::deltaTime;
    timebarprocess(GameTime);
    Show(objTimebarWarn, GameTime < 30.f);
    return;
  }
  if (State() != PLAYING) return;
  // The first expiry in level mode offers a revive. Closing the offer without added time puts the
  // state back to PLAYING at zero, so the next Tick comes here again and loses.
  if (bIsRevived || PLayerInfo::MODE != PLayerInfo::MODE_LEVEL) {
    SetState(LOST);
    GameTime = 0.f;
    Lost();
    if (update) update->SetEnabled(false);
  } else {
    bIsRevived = true;
    Popup::CloseTarget();
    Show(ReviveMenuUI, true);
  }
}

// ---- Win ----------------------------------------------------------------------------------

void Timer::Win() {
  // The state stays PLAYING until IEWin, so this flag is what tells Pause, Resume and
  // StoreWinOnQuit that the level is already won.
  ending_ = true;
  Popup::CloseTarget();
  Show(NoSelect, true);
  Show(objTimebarWarn, false);
  // Closing the gate keeps GameTime at its winning value, from which the bonus is worked out.
  if (TimerUpdate::Instance) TimerUpdate::Instance->bIsAllowUpdateTick = false;
  StartCoroutine(IEShowTxLevelComplete());
  Log::Info("WIN");
}

Routine Timer::IEShowTxLevelComplete() {
  Show(objTxLevelComplete, true);
  if (GameController::action) GameController::action->DisableSelector();
  co_await WaitForSeconds(2.f);
  StartCoroutine(IEExpAllSpecialJewels());
}

Routine Timer::IEExpAllSpecialJewels() {
  Show(objTxLevelComplete, false);
  JewelSpawner* sp = JewelSpawner::spawn;
  if (!sp) {
    StartCoroutine(IEShowTxBonusTime());
    co_return;
  }
  JewelList list = sp->GetListSpecialJewels();
  for (;;) {
    // Each round looks at the current list first, so the long waits below are spent only on kinds
    // that are present.
    bool bomb = false, lightning = false, magic = false;
    for (const Ref<JewelObj>& j : list) {
      if (!j) continue;
      int p = j->jewel.JewelPower;
      bomb |= p == GameController::BOOM;
      lightning |= p == GameController::ROW_LIGHTING || p == GameController::COLLUMN_LIGHTING;
      magic |= p == GameController::MAGIC;
    }
    // One pass over the list: entries of the given powers explode, one per frame.
    auto pass = [](JewelList entries, int p1, int p2) -> Routine {
      // The coroutine owns its copy of the list, which must outlive every wait. Skipped entries
      // cost a frame too.
      for (const Ref<JewelObj>& j : entries) {
        // An earlier explosion may have taken this jewel off the board, so it is checked again
        // just before it is destroyed.
        if (j && (j->jewel.JewelPower == p1 || j->jewel.JewelPower == p2) && JewelSpawner::spawn &&
            JewelSpawner::spawn->CheckJewelBelongList(j.get()))
          j->Destroy();
        co_await WaitForEndOfFrame();
      }
    };
    if (magic) {
      co_await pass(list, GameController::MAGIC, GameController::MAGIC);
      co_await WaitForSeconds(1.5f);
    }
    if (bomb) {
      co_await pass(list, GameController::BOOM, GameController::BOOM);
      co_await WaitForSeconds(1.5f);
    }
    if (lightning) {
      co_await pass(list, GameController::ROW_LIGHTING, GameController::COLLUMN_LIGHTING);
      co_await WaitForSeconds(1.5f);
      co_await WaitForSeconds(0.5f);
    } else {
      co_await WaitForSeconds(0.5f);
    }
    // The spawner can disappear during the waits, so the pointer is tested and fetched anew.
    if (!JewelSpawner::spawn) break;
    sp = JewelSpawner::spawn;
    if (sp->JewelParent) {
      // The jewels are gathered before any is destroyed, so that removals cannot shift the child
      // indices under the loop. Those no longer on the board are then removed.
      std::vector<Ref<JewelObj>> loose;
      for (int i = 0; i < sp->JewelParent->transform.childCount(); ++i)
        if (auto* j = sp->JewelParent->transform.GetChild(i)->gameObject->GetComponent<JewelObj>()) loose.emplace_back(j);
      for (const Ref<JewelObj>& j : loose)
        if (j && !sp->CheckJewelBelongList(j.get()) && j) Destroy(j->gameObject);
    }
    list = sp->GetListSpecialJewels();
    co_await WaitForSeconds(0.5f);
    // Tested only at the end of a round, so a board without special jewels still waits 0.5 s
    // twice. Specials created by the explosions get another round.
    if (list.empty()) break;
  }
  StartCoroutine(IEShowTxBonusTime());
}

Routine Timer::IEShowTxBonusTime() {
  Show(objTxBonusTime, true);
  co_await WaitForSeconds(1.7f);
  StartCoroutine(IETimeToScore());
}

Routine Timer::IETimeToScore() {
  Show(objTxBonusTime, false);
  // The last tick may have gone just past zero in the frame the level was won: no bonus then,
  // rather than a few points taken away.
  bonusLeft_ = std::max(GameTime, 0.f);
  // One step a frame: 7.5 s pays 3 × 1000, then 1.5 × 500 = 750, in all 3750. The score and
  // bonusLeft_ change together between waits, so a quit midway pays only the rest.
  while (bonusLeft_ >= 2) {
    Score() += 1000;
    if (EffectSpawner::effect) EffectSpawner::effect->SetScore(Score());
    bonusLeft_ -= 2;
    timebarprocess(bonusLeft_);
    co_await WaitForEndOfFrame();
  }
  Score() += static_cast<int>(bonusLeft_ * 500);
  // Must be zero and not negative, because a negative value tells StoreWinOnQuit that the whole
  // clock is still owed.
  bonusLeft_ = 0.f;
  timebarprocess(0);
  co_await WaitForSeconds(0.05f);
  if (EffectSpawner::effect) EffectSpawner::effect->SetScore(Score());
  StartCoroutine(IEWin());
}

Routine Timer::IEWin() {
  co_await WaitForSeconds(2.f);
  SetState(WIN);
  JewelObj* star = GameController::action ? GameController::action->JewelStar.get() : nullptr;
  if (star && EffectSpawner::effect) EffectSpawner::effect->StarWinEffect(star->transform->position());
  if (SoundController::Sound) SoundController::Sound->Win();
  if (star && star->transform->childCount() > 0) star->transform->GetChild(0)->gameObject->SetActive(false);
  // On levels where the rate menu is due, the ad is left out, since WinUI opens that menu.
  if (!IsShowRateAtLevel()) {
    ShowAdsNow(ShowAdsMenu::Win);
    co_await WaitForEndOfFrame();
  }
  if (!Shown(WinUI)) Show(WinUI, true);
}

// Has to give the same total as IETimeToScore, or quitting early would store a different score
// from watching the sequence.
int Timer::BonusFor(float seconds) {
  int points = 0;
  while (seconds >= 2) {
    points += 1000;
    seconds -= 2;
  }
  return points + static_cast<int>(seconds * 500);
}

void Timer::StoreWinOnQuit() {
  ::WinUI* result = WinUI ? WinUI->GetComponent<::WinUI>() : nullptr;
  // Does nothing unless a win is under way and its result is not yet stored. Below, a negative
  // bonusLeft_ means that the bonus phase has not begun, so all of GameTime is paid.
  if (!ending_ || !result || result->Stored()) return;
  // The bonus still to come is paid at once; the rest of the sequence is skipped.
  Score() += BonusFor(bonusLeft_ < 0.f ? std::max(GameTime, 0.f) : bonusLeft_);
  bonusLeft_ = 0.f;
  // Works while the result screen is still hidden; its own flag stops a later showing from storing
  // again.
  result->StoreResult(Score());
  Settings::Save();
  Log::Info("WIN stored at quit");
}

// ---- Loss ---------------------------------------------------------------------------------

void Timer::Lost() {
  // An offer still on screen would set the state back to PLAYING when it closes.
  if (Shown(ReviveMenuUI)) Show(ReviveMenuUI, false);
  Popup::CloseTarget();
  SetState(LOST);
  Show(NoSelect, true);
  Show(objTimebarWarn, false);
  if (EffectSpawner::effect) EffectSpawner::effect->SetScore(Score());
  StartCoroutine(DisableAll());
  if (SoundController::Sound) SoundController::Sound->Lose();
  Log::Info("LOSE");
}

Routine Timer::DisableAll() {
  DisableJewel(false);
  ShowAdsNow(ShowAdsMenu::Lose);
  co_await WaitForEndOfFrame();
  if (!Shown(LoseUI)) Show(LoseUI, true);
}

bool Timer::CloseHelp() {
  if (!Shown(objMenuHelp)) return false;
  // Clicks the button rather than hiding the panel, so that the button's own actions run.
  if (Transform* close = objMenuHelp->transform.Find("Panel/Close"))
    if (auto* button = close->gameObject->GetComponent<Button>()) button->Click();
  // True even if no button was found, because the panel is still on screen.
  return true;
}

// ---- Pause and navigation -----------------------------------------------------------------

void Timer::Pause() {
  SoundController::PlayClick();
  // A won level plays its sequence to the result screen, which stores the win.
  if (ending_ || State() != PLAYING) return;
  SetState(PAUSE);
  Popup::CloseTarget();
  Show(NoSelect, true);
  Show(PauseUI, true);
  Time::timeScale = 0.f;
}

void Timer::Resume() {
  SoundController::PlayClick();
  // Only a paused play resumes, so a stray call cannot reopen a won or lost one.
  if (State() != PAUSE) return;
  SetState(PLAYING);
  Time::timeScale = 1.f;
  // A pause during the end-of-level sequence must not open the board to swaps again.
  if (!ending_) Show(NoSelect, false);
  Show(PauseUI, false);
}

void Timer::Restart() {
  auto* nav = ButtonActionController::Need("the retry button");
  if (!nav) return;
  if (PLayerInfo::MODE == PLayerInfo::MODE_LEVEL) {
    Score() = 0;
    nav->ArcadeScene(PLayerInfo::MapPlayer);
  } else {
    // Classic mode starts over from level 1, whatever level was reached.
    nav->ClassicScene(1);
  }
}

void Timer::Home() {
  if (auto* nav = ButtonActionController::Need("the home button")) nav->SelectMap(PLayerInfo::MODE);
}

void Timer::Next() {
  if (auto* nav = ButtonActionController::Need("the next button")) nav->SelectMap(1);
}

void Timer::NextLevel_PlayScene() {
  int L = Level();
  if (L > 4999) return;
  auto* nav = ButtonActionController::Need("the next-level button");
  if (!nav) return;
  // Index L must exist, so the list needs more than L entries; it is loaded once more before
  // giving up.
  if (static_cast<int>(DataLoader::MyData.size()) <= L) DataLoader::LoadLevelList();
  if (static_cast<int>(DataLoader::MyData.size()) <= L) return;
  // The list counts from zero, so entry L is the next level: after level 7, MyData[7] is level 8.
  nav->ArcadeScene(DataLoader::MyData[L]);
}

void Timer::Music(Button* button) {
  if (auto* nav = ButtonActionController::Need("the music button")) nav->BMusic(button);
}

void Timer::Sound(Button*) {}

// ---- Classic mode -------------------------------------------------------------------------

void Timer::ScoreBarProcess(int score) {
  ScoreStack += score;
  // Points arriving while the routine runs just join the stack it is draining, so two never feed
  // the score at once.
  if (!startplus) {
    startplus = true;
    StartCoroutine(IEScoreBarProcess());
  }
}

Routine Timer::IEScoreBarProcess() {
  const int target = Level() * ClassicBaseScore;
  for (;;) {
    if (ScoreStack < 1 || State() != PLAYING) break;
    // Moves 10 points a frame. A stack of 25 pays 30 and ends at -5, which is taken off the next
    // award.
    ScoreStack -= 10;
    int s = Score() + 10;
    if (s >= target) {
      // The score stops exactly at the target, 10000 at level 2, and the points left stay in the
      // stack.
      Score() = target;
      break;
    }
    Score() = s;
    float f = static_cast<float>(s) / static_cast<float>(target);
    if (Timebar) Timebar->fillAmount = f;
    if (m_pScrollBar) m_pScrollBar->SetValueWithoutNotify(f);
    co_await NextFrame();
  }
  // Also reached when play stops midway; clearing the flag lets the next award start the routine
  // again.
  startplus = false;
}

void Timer::ClassicLvUp() {
  // Leaving PLAYING stops the score feed before the level changes.
  SetState(WIN);
  Show(NoSelect, true);
  StartCoroutine(UpLevel());
}

Routine Timer::UpLevel() {
  DisableJewel(true);
  ShowAdsNow(ShowAdsMenu::UpLevel);
  int L = Level();
  if (GameConfigAds::m_instance) GameConfigAds::m_instance->AnalyticLogEvent_WIN(L);
  co_await WaitForSeconds(1.f);
  if (auto* nav = ButtonActionController::Need("the next classic level")) nav->ClassicScene(L + 1);
}

void Timer::DisableJewel(bool b) {
  JewelSpawner* sp = JewelSpawner::spawn;
  if (!sp) return;
  JewelObj* star = GameController::action ? GameController::action->JewelStar.get() : nullptr;
  for (int x = 0; x < kGribColumns; ++x)
    for (int y = 0; y < kGribRows; ++y) {
      JewelObj* j = sp->JewelGribScript[x][y].get();
      // Empty cells are skipped, and jewels with a power keep their look.
      if (!j || (b && j == star)) continue;
      if (j->jewel.JewelPower == 0) j->JewelDisable();
    }
}

void Timer::ShowAdsNow(ShowAdsMenu eType) {
  if (GameConfigAds::m_instance) GameConfigAds::m_instance->ShowInterstitialAds(eType);
}

bool Timer::IsShowRateAtLevel() {
  if (Settings::GetInt("SetNerverRate", 0) == 1) return false;
  int L = Level();
  // Due at 20, 100 and 200, but not at 40 or 120.
  return L == 20 || (L > 20 && L % 100 == 0);
}
