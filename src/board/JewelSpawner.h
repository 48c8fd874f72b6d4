#pragma once
// Owns the two jewel tables and every way a jewel object reaches the board: the initial fill,
// refill jewels, power jewels, the star, and the reshuffle.
#include <string>
#include <vector>

#include "board/GribManager.h"
#include "board/JewelObj.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

class JewelSpawner : public Component {
 public:
  /// The live instance of the play scene.
  inline static JewelSpawner* spawn = nullptr;

  Grib<Ref<GameObject>> JewelGrib{};
  Grib<Ref<JewelObj>> JewelGribScript{};
  // Scene content.
  GameObject* JewelParent = nullptr;
  /// Colour jewel template.
  Template JewelObject;
  /// Magic jewel template (type 8).
  Template JewelColor;
  /// Star jewel template (type 99).
  Template Star;
  /// The star's arrival effect, shown when the star is placed.
  Ref<GameObject> StarEffect;
  /// Entry c is the sprite of colour c.
  std::vector<std::string> JewelSprite;

  GameObject* ObjTmp = nullptr;
  JewelObj* JewelScript = nullptr;
  bool m_bIsRespawning = false;
  JewelList listSpecialJewel;
  static constexpr float BaseDistance = 1.0f;

  void Awake() override;
  void OnDestroy() override;

  /// Initial fill, re-made while the board has no move (up to 31 boards).
  void JewelMapCreate(MapTable Map);
  /// A hidden fill jewel whose colour avoids a line of three.
  GameObject* RJewelInstantiate(int x, int y);
  int randomjewel(int x, int y);
  /// A refill jewel of a plain random colour for slot (x, y).
  GameObject* JewelInstantiate(int x, int y);
  /// Removes every plain jewel; power jewels and the star stay.
  void RemakeGrib();
  /// The reshuffle.
  Routine Respawn();
  void EnableAllJewel();
  JewelList GetListSpecialJewels();
  GameObject* SpawnJewelPower(int type, int power, Vector3 pos);
  void SpawnStar(Vector2 pos);
  Routine IECallCheckWin();
  bool CheckJewelBelongList(JewelObj* j);
  bool CheckIsJewelsMoving();

  /// The live board's jewel in slot (x, y), or nullptr (off the board, empty, no board).
  static JewelObj* SlotJewel(int x, int y);
  /// Colours drawn from 0..ColourCount()-1: 6 in level mode, 7 in classic mode.
  static int ColourCount();
  /// Highest row of column x whose cell holds a lock, 0 when none.
  static int HighestLockRow(int x);
  /// Whether column x has a locked cell.
  static bool HasLock(int x);

 private:
  void Store(int x, int y, GameObject* obj, JewelObj* script);
};
