#pragma once
// The world map's builder: loads the progress, makes the world's 500 level buttons a few per
// frame behind the loading bar, then moves the marker and opens the level popup as the way the
// map was entered asks. The level list and current level live on for the whole run.
#include <array>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "progress/Player.h"

class Image;
class InputBlocker;

class DataLoader : public Component {
 public:
  /// The live instance of a map scene.
  inline static DataLoader* Data = nullptr;
  /// The level list: empty until first loaded, then 5000 records.
  inline static PlayerList MyData;
  /// The highest open level without stars; 5000 when every level is won.
  inline static int m_iCurrentLevel = 0;
  /// Set with m_iCurrentLevel by a load; world switching changes it.
  inline static int m_iLastLevelOffline = 0;
  /// Level and switch buttons answer taps only while true.
  inline static bool enableclick = false;
  inline static const std::string KEY_DATA = "DATA";
  /// Int setting, 0 until the built-in progress has been stored.
  inline static const std::string KEY_FRISTTIME = "one";
  /// Seconds of a marker move.
  static constexpr float STARMOVE_TIME = 1.5f;
  /// The built-in progress of a first run: 2000 records, 22001 characters.
  static const std::string datadefaut;

  /// One level button (carries a Map component, children: body, number, three stars).
  Template map;
  /// One piece of the path between two neighbouring buttons (stretched along x).
  Template pathPiece;
  /// Parent of every button, and of the path pieces.
  Ref<GameObject> mapParent;
  Ref<GameObject> pathParent;
  /// The button of level n at index n − 1; only this world's 500 are filled.
  std::vector<Ref<GameObject>> listmap;
  /// Every level's button position, map units.
  std::vector<Vector2> mappos;
  /// The loading bar; its grandparent is the loading panel.
  Ref<Image> processbar;
  /// While it blocks, the map's UI takes no touch.
  Ref<InputBlocker> fade;
  /// [0] locked, [1] open, [2] won, [3] earned star, [4] empty star.
  std::array<std::string, 5> MapSprite = {"map_button_locked", "map_button_open", "map_button_won", "ui_star_full",
                                          "ui_star_empty"};
  /// Build step reached (5: buttons made, taps open); read by tests and the simulator.
  int buildStep = 0;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  /// Stores the built-in progress on a first run, then loads the list into MyData (see
  /// PlayerUtils::Load for a stored text that does not read whole).
  static void LoadLevelList();

  /// The build sequence.
  Routine MapButtonDrawer();
  /// Fills `mappos` from the position table.
  void MapPosD();
  /// Makes the button of level index + 1 at `pos`.
  void insmap(Vector3 pos, int index);
  /// Marker to level `iLevelMovePoint`'s button over STARMOVE_TIME.
  void StarPointMove(int iLevelMovePoint);
  /// Marker to a point over STARMOVE_TIME.
  void StarPointMove_FirstEnd(Vector3 v3End);
  /// The current world's first and last level (world 1's in any other scene).
  static int getMinLevelOfWorld();
  static int getMaxLevelOfWorld();
  /// Whether the current level lies in the world of scene `strName`.
  static bool isCurrentLevelInNextWorld(const std::string& strName);
  /// Reloads the progress and refreshes every button of this world (a cloud load).
  void ReloadMapInfor();
  /// The button of level n, or nullptr.
  GameObject* ButtonOf(int level) const;

 private:
  Routine stopanimation();
  void MoveMarker(Vector3 to);
  void OpenPopup(int level);
  void StoreLastPos(Vector2 p);
  void PlayMarkerAnimation();
  void BlockInput(bool on);
  RoutineHandle markerAnim_;
};
