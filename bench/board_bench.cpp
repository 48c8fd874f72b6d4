// The board's hot paths: the move search every settled board runs, the initial fill with its
// re-makes, and a whole frame of the play scene while a cascade resolves.
#include <benchmark/benchmark.h>

#include <string>

#include "board/BoardScript.h"
#include "board/GameController.h"
#include "board/GribManager.h"
#include "board/JewelSpawner.h"
#include "board/Supporter.h"
#include "platform/backend/headless/Harness.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneManager.h"
#include "progress/DataLoader.h"
#include "progress/PLayerInfo.h"
#include "scenes/PlayScene.h"

namespace {
std::string FullMapText() {
  std::string text;
  for (int i = 0; i < 9; ++i) text += "1,1,1,1,1,1,1\n";
  return text;
}

// A play scene on a full map of plain cells, level 2, its board in play.
struct Scene {
  Harness h;
  Scene() {
    Log::SetEcho(false);
    h.OverlayResource("Maps/2", FullMapText());
    DataLoader::MyData.clear();
    DataLoader::LoadLevelList();
    PLayerInfo::MODE = 1;
    PLayerInfo::MapPlayer = DataLoader::MyData[1];
    SceneManager::Register("PlayScene", BuildPlayScene);
    h.LoadScene("PlayScene");
    h.Step(95);
  }
};

// Five colours, no line and no move: the search has to look at every jewel.
void PlaceNoMoveBoard() {
  std::vector<std::string> rows;
  for (int y = 8; y >= 0; --y) {
    std::string row;
    for (int x = 0; x < 7; ++x) row += (x ? " " : "") + std::to_string(1 + (x + 2 * y) % 5);
    rows.push_back(row);
  }
  BoardScript::Place(rows);
}

void BM_MoveSearchWithoutAMove(benchmark::State& state) {
  Scene s;
  PlaceNoMoveBoard();
  for (auto _ : state) benchmark::DoNotOptimize(Supporter::sp->isNoMoreMove());
}
BENCHMARK(BM_MoveSearchWithoutAMove);

void BM_InitialFill(benchmark::State& state) {
  Scene s;
  for (auto _ : state) {
    GribManager::iCountReCreate = 0;
    JewelSpawner::spawn->RemakeGrib();
    JewelSpawner::spawn->JewelMapCreate(GribManager::cell->Map);
    s.h.Step(1);  // lets the removed jewels go
  }
}
BENCHMARK(BM_InitialFill);

void BM_FrameDuringACascade(benchmark::State& state) {
  Scene s;
  int frame = 0;
  for (auto _ : state) {
    if (frame++ % 120 == 0) {
      // A bomb in the middle every two seconds keeps drops, refills and landings going.
      BoardScript::Place({"? ? ? ? ? ? ?", "? ? ? ? ? ? ?", "? ? ? ? ? ? ?", "? ? ? ? ? ? ?", "? ? ? 0b ? ? ?",
                          "? ? ? ? ? ? ?", "? ? ? ? ? ? ?", "? ? ? ? ? ? ?", "? ? ? ? ? ? ?"});
      JewelSpawner::spawn->JewelGribScript[3][4]->Destroy();
    }
    s.h.Step(1);
  }
}
BENCHMARK(BM_FrameDuringACascade);
}  // namespace

BENCHMARK_MAIN();
