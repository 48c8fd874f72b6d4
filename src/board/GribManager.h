#pragma once
// Builds the board's static layer from a level map: cells, the frame around them, one crash
// effect per position; then asks the spawner for jewels, or skips a level that cannot be played.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "board/Cell.h"
#include "board/Grib.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

class CellObj;

/// 7 x 9 map codes indexed [x][y]; x = 0..6 left to right, y = 0..8 bottom to top.
using MapTable = std::array<std::array<int32_t, 9>, 7>;

class GribManager : public Component {
 public:
  /// The live instance of the play scene.
  inline static GribManager* cell = nullptr;
  /// How often the jewel layer was re-made for the current map.
  inline static int iCountReCreate = 0;

  // Scene content.
  GameObject* GribParent = nullptr;
  Template CellTemplate;
  /// Entry CellType - 1 is a cell's sprite; entry CellEffect is its effect sprite.
  std::vector<std::string> CellSprite;
  /// Edge pieces: [0] bottom, [1] top, [2] left, [3] right.
  std::array<Template, 4> border;
  /// Outer [0] top-left [1] top-right [2] bottom-left [3] bottom-right; inner corners at a
  /// hole [4] cells left and above [5] right and above [6] left and below [7] right and below.
  std::array<Template, 8> corner;
  GameObject* BorderParent = nullptr;

  Grib<Ref<GameObject>> GribCell{};
  Grib<Ref<CellObj>> GribCellObj{};
  MapTable Map{};
  GameObject* ObjTmp = nullptr;
  CellObj* cellscript = nullptr;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  /// Logs the level-start event for levels up to 99 and for every hundredth level.
  void LogEventLevelStart(int level);
  /// The timed build: cells, frame, crash effects, jewels, then play or skip.
  Routine GribMapCreate(std::string mapName);
  void GribCreate(MapTable map);
  void CellInstantiate(int x, int y, int code);
  void EffectCrash(MapTable map);
  void BorderCreate(MapTable map);
  /// Starts the next level 0.2 s from now.
  Routine IENextLevel();

  /// Loads "Maps/" + mapName and returns its 63 codes, or nothing (after a log line) when the
  /// resource is missing, short, holds a token that is not an integer, or holds the code 10.
  static std::optional<MapTable> MapReader(const std::string& mapName);
  /// The cell a map code >= 1 stands for, at (x, y).
  static Cell SetCell(int code, int x, int y);
  /// The live board's cell at (x, y), or nullptr (off the board, a hole, no board).
  static CellObj* CellAt(int x, int y);
  /// The effect of the cell at (x, y); 0 where there is no cell.
  static int EffectAt(int x, int y);

 private:
  bool left(const MapTable& map, int x, int y) const;
  bool right(const MapTable& map, int x, int y) const;
  bool top(const MapTable& map, int x, int y) const;
  bool bot(const MapTable& map, int x, int y) const;
  bool topleft(const MapTable& map, int x, int y) const;
  bool topright(const MapTable& map, int x, int y) const;
  bool botleft(const MapTable& map, int x, int y) const;
  bool botright(const MapTable& map, int x, int y) const;
  void borderins(GameObject* cellObject, bool l, bool r, bool t, bool b);
  void CornerOutChecker(GameObject* cellObject, bool tl, bool tr, bool bl, bool br, int x, int y, const MapTable& map);
  void boderInChecker(const MapTable& map, int x, int y);
  GameObject* PlacePiece(const Template& piece, Vector3 base);
  /// The level is marked passed and the next one starts (no playable board could be made).
  void SkipLevel();
};
