/*
 * Searches the board for a swap that makes a match and keeps the first one found as the hint pair.
 * Update() repeats the search after every five seconds of play until isNomove is set, and other
 * classes can call isNoMoreMove() directly to learn whether a move is left. The hint button spends
 * one of m_iHintTime on animating that pair; at zero it opens a panel offering ten more hints for
 * a reward video, and the video's callbacks show the result in the same panel.
 */
#include "board/Supporter.h"

#include <string>

#include "board/CellObj.h"
#include "board/GameController.h"
#include "board/GribManager.h"
#include "board/JewelSpawner.h"
#include "platform/engine/Time.h"
#include "platform/ui/Text.h"
#include "services/GameConfigAds.h"
#include "shell/Popup.h"

void Supporter::Awake() {
  sp = this;
  updateHintText();
}

void Supporter::OnDestroy() {
  // A newer instance may already have taken sp, and the older one must not clear it.
  if (sp == this) sp = nullptr;
}

void Supporter::Update() {
  if (SP_DELAY > 0.f && GameController::Playing() && !isNomove) {
    SP_DELAY -= Time::deltaTime;
  } else if (!isNomove && GameController::Playing()) {
    SP_DELAY = 5.0f;
    isNoMoreMove();
  }
}

// ---- Move search -----------------------------------------------------------------------

bool Supporter::isNoMoreMove() {
  // Must come before the pair is cleared, since the jewels to stop are reached through
  // AvaiableObj.
  StopSuggestionAnim();
  AvaiableMove = {};
  AvaiableObj = {};
  for (int x = 0; x < kGribColumns; ++x)
    for (int y = 0; y < kGribRows; ++y) {
      JewelObj* j = JewelSpawner::SlotJewel(x, y);
      if (!j) continue;
      // Only a jewel in a cell without an effect counts as movable.
      if (CellObj* c = GribManager::CellAt(x, y); !c || c->cell.CellEffect != Cell::EFFECT_NONE) continue;
      if (j->jewel.JewelType == Jewel::TYPE_MAGIC) {
        const int nx[4] = {x - 1, x + 1, x, x};
        const int ny[4] = {y, y, y - 1, y + 1};
        for (int i = 0; i < 4; ++i) {
          JewelObj* n = JewelSpawner::SlotJewel(nx[i], ny[i]);
          if (n && n->jewel.JewelType != Jewel::TYPE_STAR) {
            isNomove = false;
            return true;  // the hint pair stays empty
          }
        }
      }
      obj = j;
      // MoveChecker() tests only the line this jewel would make; a match made by its partner is
      // found when the scan reaches that partner.
      Ref<JewelObj> r = MoveChecker(x, y, j);
      if (r) {
        AvaiableMove[0] = j->jewel.JewelPosition;
        AvaiableObj[0] = JewelSpawner::SlotJewel(j->X(), j->Y());
        AvaiableMove[1] = r->jewel.JewelPosition;
        AvaiableObj[1] = JewelSpawner::SlotJewel(r->X(), r->Y());
        isNomove = false;
        return true;
      }
    }
  isNomove = true;
  return false;
}

std::vector<Vector2> Supporter::getListPos(int x, int y) {
  FillListPos(x, y);
  return vtmplist;
}

void Supporter::FillListPos(int x, int y) {
  // The order up, down, right, left decides which partner wins when several would do. For x = 0, y
  // = 0 the spots tried are (0, 1), (0, -1), (1, 0) and (-1, 0), and those without a cell drop
  // out.
  vtmplist.clear();
  const int px[4] = {x, x, x + 1, x - 1};
  const int py[4] = {y + 1, y - 1, y, y};
  for (int i = 0; i < 4; ++i) {
    CellObj* c = GribManager::CellAt(px[i], py[i]);
    if (c && c->cell.CellEffect == Cell::EFFECT_NONE) vtmplist.emplace_back(static_cast<float>(px[i]), static_cast<float>(py[i]));
  }
}

Ref<JewelObj> Supporter::MoveChecker(int x, int y, JewelObj* jewel) {
  if (!jewel) return {};
  FillListPos(x, y);
  for (Vector2 p : vtmplist) {
    JewelObj* there = JewelSpawner::SlotJewel(static_cast<int>(p.x), static_cast<int>(p.y));
    // The swap rule refuses the star with a magic jewel; counting that pair as a move would
    // leave a board with no playable swap that is never reshuffled.
    if (there && there->jewel.JewelType == Jewel::TYPE_MAGIC) {
      if (jewel->jewel.JewelType == Jewel::TYPE_STAR) continue;
      return there;
    }
    // The column and row scans at p joined with the jewel itself make 3 or more exactly when
    // one of them holds a run; counting them spares the lists on every candidate.
    // An empty partner slot (a cell below a lock) ends this jewel's test.
    if (jewel->MakesLineAt(p)) return there;
  }
  return {};
}

// Puts the next timed search, which would also stop a running hint animation, a full five seconds
// off.
void Supporter::RefreshTime() { SP_DELAY = 5.0f; }

// ---- Hint button -----------------------------------------------------------------------

void Supporter::PlaySuggestionAnim() {
  if (m_iHintTime > 0) {
    // A magic jewel's move leaves the pair empty, and then no hint is spent.
    if (AvaiableObj[0] && AvaiableObj[1]) {
      AvaiableObj[0]->JewelSuggesttion();
      AvaiableObj[1]->JewelSuggesttion();
      m_iHintTime = std::max(m_iHintTime - 1, 0);
      updateHintText();
    }
  } else {
    showRequestHintTimeTable();
  }
}

void Supporter::StopSuggestionAnim() {
  for (auto& j : AvaiableObj)
    if (j) j->JewelStopSuggesttion();
}

void Supporter::updateHintText() {
  if (textHint) textHint->text = std::to_string(m_iHintTime);
}

// ---- Hint-time offer -------------------------------------------------------------------

void Supporter::showRequestHintTimeTable() {
  // Undoes what showResultNotifVideoAds() left switched, so the panel opens as an offer again.
  SetShown(btnNo1, true);
  SetShown(btnYes1, true);
  SetShown(btnClose1, true);
  SetShown(btnOK2, false);
  SetShown(ImgContent, true);
  SetShown(ImgFalse, false);
  SetShown(ImgSkiped, false);
  SetShown(ImgSuccess, false);
  SetShown(objRequestHintTable, true);
  Popup::CloseTarget();
}

void Supporter::ShowVideoAdsToGetHintTime() {
  SetShown(objRequestHintTable, false);
  GameConfigAds* ads = GameConfigAds::m_instance;
  if (ads && ads->CheckAds_RewardAvailable()) {
    // The callbacks may run after this object is gone; the Ref lets them notice.
    Ref<Supporter> self(this);
    ads->ShowRewardVideoAds(
        [self] {
          if (self) self->WatchVideoSuccessful();
        },
        [self] {
          if (self) self->showResultNotifVideoAds_Skip();
        });
  } else {
    showResultNotifVideoAds("false");
  }
}

void Supporter::WatchVideoSuccessful() {
  showResultNotifVideoAds("success");
  m_iHintTime += 10;
  updateHintText();
}

void Supporter::showResultNotifVideoAds(std::string strValue) {
  SetShown(btnNo1, false);
  SetShown(btnYes1, false);
  SetShown(btnClose1, false);
  SetShown(btnOK2, true);
  struct Look { const char* value; bool isFalse, content, skiped, success; };
  static const Look looks[] = {
      {"false", true, false, false, false},
      {"success", false, false, false, true},
      {"skiped", false, false, true, false},
      {"content", false, true, false, false},
  };
  // The value "skiped" shows ImgSkiped alone. A value not in the table leaves the four pictures as
  // they are, though the panel still opens.
  for (const Look& l : looks)
    if (strValue == l.value) {
      SetShown(ImgFalse, l.isFalse);
      SetShown(ImgContent, l.content);
      SetShown(ImgSkiped, l.skiped);
      SetShown(ImgSuccess, l.success);
    }
  SetShown(objRequestHintTable, true);
}

void Supporter::showResultNotifVideoAds_Skip() { showResultNotifVideoAds("skiped"); }
void Supporter::showResultNotifVideoAds_False() { showResultNotifVideoAds("false"); }
void Supporter::closeRequestHintTable() { SetShown(objRequestHintTable, false); }
