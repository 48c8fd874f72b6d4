#pragma once
// The component on every jewel object: run scans, the jewel's own match check, the destroy
// and regroup sequences, falling, and the small looks (bump, bounce, hint, disabled).
#include <vector>

#include "board/Jewel.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

class JewelObj;
class SpriteRenderer;
class HitArea;
class Animation;

/// An ordered list of jewels.
using JewelList = std::vector<Ref<JewelObj>>;

class JewelObj final : public Component {
 public:
  Jewel jewel;
  /// The jewel's picture, on the first child; the look clips play on the same object.
  SpriteRenderer* render = nullptr;
  /// Seconds from the start of the destroy sequence to its power and crash step.
  static constexpr float DELAY = 0.2f;
  /// Set once this jewel's own check found a match; never cleared.
  bool Checked = false;
  /// True while falling (and 0.2 s after landing).
  bool isMove = false;
  /// Counts the falls started on this jewel; only the newest one moves it.
  int fallSerial = 0;
  /// Arrows the hint shows, in the order up, down, right, left; built when first needed.
  std::vector<Ref<GameObject>> m_arrObjArrow;
  /// Builds m_arrObjArrow under the jewel. Few jewels ever show a hint, so a jewel is built
  /// without arrows; they are added, in the same place among its children, on first use.
  void (*buildArrows)(JewelObj&) = nullptr;

  // Run scans through Pos with this jewel's rules: they never count this jewel's own slot.
  JewelList GetLeft(Vector2 Pos, int type);
  JewelList GetRight(Vector2 Pos, int type);
  JewelList GetTop(Vector2 Pos, int type);
  JewelList GetBot(Vector2 Pos, int type);
  /// The run of 3+ along the row through Pos, left to right with bonus in its place, or empty.
  JewelList GetRow(Vector2 Pos, int type, Ref<JewelObj> bonus);
  /// The run of 3+ along the column through Pos, top to bottom with bonus in its place, or empty.
  JewelList GetCollumn(Vector2 Pos, int type, Ref<JewelObj> bonus);
  /// How many jewels the scan from Pos in steps of (dx, dy) takes, without making the list.
  int CountRun(Vector2 Pos, int type, int dx, int dy) const;
  /// Whether this jewel at Pos would complete a row or column of 3+ (the move finder's test).
  bool MakesLineAt(Vector2 Pos) const;

  /// Checks this jewel for a match and hands it on; the star only runs the win check.
  void RuleChecker();
  int getListcount();
  /// The cross: the row right to left, this jewel, the column top to bottom.
  JewelList getList();
  void listProcess(JewelList list);

  /// Takes the jewel off the board and starts its destroy sequence.
  void Destroy();
  void RemoveFromList(int x, int y);
  Routine _Destroy();
  void JewelCrash();
  void PowerProcess(int power);
  /// Leaves the board, slides to pos and breaks there.
  Routine _ReGroup(Vector2 pos);

  /// Moves the jewel in the tables to the lowest slot it can fall to and starts the fall.
  void getNewPosition();

  /// The refused-swap bump towards `other`.
  void SetBackAnimation(GameObject* other);
  void Bounce();
  void JewelDisable();
  void JewelEnable();
  void JewelSuggesttion();
  void JewelStopSuggesttion();
  /// Shows the hint arrow that points at the hint partner (an event of "New_Suggesttion").
  void ShowHintArrow();

  /// The jewel's slot as integers.
  int X() const { return static_cast<int>(jewel.JewelPosition.x); }
  int Y() const { return static_cast<int>(jewel.JewelPosition.y); }
  /// The 2D hit area used for touches.
  HitArea* Collider() const;
  /// The animation player of the first child (looks and bumps).
  Animation* BodyAnimation() const;
};
