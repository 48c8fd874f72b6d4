// The board's hot paths: the move search on full random boards, the initial fill of level
// maps, and the worst frame of the heaviest swaps (magic + magic, a bomb cascade).
#include <benchmark/benchmark.h>

#include <chrono>
#include <optional>
#include <random>
#include <vector>

#include "board/BoardScript.h"
#include "board/GribManager.h"
#include "board/JewelSpawner.h"
#include "board/Supporter.h"
#include "platform/engine/GameObject.h"
#include "sim/BoardModel.h"
#include "sim/SimSession.h"

namespace {

const std::vector<std::string> kFullMap(9, "1,1,1,1,1,1,1");

std::vector<std::string> RandomRows(std::mt19937& g) {
  std::vector<std::string> rows;
  for (int y = 0; y < kGribRows; ++y) {
    std::string row;
    for (int x = 0; x < kGribColumns; ++x) row += (x ? " " : "") + std::to_string(g() % 6);
    rows.push_back(row);
  }
  return rows;
}

std::unique_ptr<SimSession> Open(std::optional<std::vector<std::string>> map, int level = 2) {
  SimSetup setup;
  setup.level = level;
  setup.seed = 1;
  setup.map = map;
  auto s = std::make_unique<SimSession>(setup);
  s->RunUntil("playing", 5);
  return s;
}

// The game's own move finder on the scene's tables, 64 random full boards in turn.
void BM_MoveSearchScene(benchmark::State& state) {
  auto s = Open(kFullMap);
  std::mt19937 g(1);
  std::vector<std::vector<std::string>> boards;
  for (int i = 0; i < 64; ++i) boards.push_back(RandomRows(g));
  size_t i = 0, n = 0;
  BoardScript::Place(boards[0]);
  for (auto _ : state) {
    benchmark::DoNotOptimize(Supporter::sp->isNoMoreMove());
    if (++n % 1024 == 0) {
      // A new board now and then; the frame clears away the old jewels.
      state.PauseTiming();
      BoardScript::Place(boards[++i % boards.size()]);
      s->Step(1);
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_MoveSearchScene);

// The same search on the bots' plain copy of the tables.
void BM_MoveSearchModel(benchmark::State& state) {
  std::mt19937 g(1);
  std::vector<BoardModel> boards(256);
  for (BoardModel& b : boards)
    for (int x = 0; x < kGribColumns; ++x)
      for (int y = 0; y < kGribRows; ++y) {
        b.cellType[x][y] = 1;
        b.jewel[x][y].type = static_cast<int8_t>(g() % 6);
      }
  size_t i = 0;
  BoardModel::Move m;
  for (auto _ : state) benchmark::DoNotOptimize(boards[i++ & 255].FirstMove(m));
}
BENCHMARK(BM_MoveSearchModel);

// The initial fill of a level's map (jewels made, re-made while no move exists).
void BM_InitialFill(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  auto s = Open(std::nullopt, level);
  auto map = GribManager::MapReader(std::to_string(level));
  if (!map) {
    state.SkipWithError("map unreadable");
    return;
  }
  for (auto _ : state) {
    JewelSpawner::spawn->JewelMapCreate(*map);
    state.PauseTiming();
    for (auto& col : JewelSpawner::spawn->JewelGrib)
      for (auto& j : col)
        if (j) Destroy(j.get());
    s->Step(1);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_InitialFill)->Arg(1)->Arg(2500)->Arg(5000)->Unit(benchmark::kMicrosecond);

// The slowest frame while a swap and everything it sets off runs on a full board.
void WorstFrame(benchmark::State& state, const std::vector<std::string>& board, BoardModel::Move m) {
  auto s = Open(kFullMap);
  double worst = 0, total = 0;
  int frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    s->RunUntil("settled", 10);
    BoardScript::Place(board);
    s->Press(BoardScript::CellScreenPoint(m.x1, m.y1));
    s->Step(1);
    s->Move(BoardScript::CellScreenPoint(m.x2, m.y2));
    s->Release(BoardScript::CellScreenPoint(m.x2, m.y2));
    state.ResumeTiming();
    for (int f = 0; f < 150; ++f) {
      auto t0 = std::chrono::steady_clock::now();
      s->Step(1);
      double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
      worst = std::max(worst, us);
      total += us;
      ++frames;
    }
  }
  state.counters["worst_frame_us"] = worst;
  state.counters["mean_frame_us"] = frames ? total / frames : 0.0;
}

void BM_WorstFrameMagicMagic(benchmark::State& state) {
  std::vector<std::string> b = {"0 1 2 3 4 5 0", "2 3 4 5 0 1 2", "4 5 0 1 2 3 4", "0 1 2 3 4 5 0", "2 3 M M 0 1 2",
                                "4 5 0 1 2 3 4", "0 1 2 3 4 5 0", "2 3 4 5 0 1 2", "4 5 0 1 2 3 4"};
  WorstFrame(state, b, {2, 4, 3, 4});
}
BENCHMARK(BM_WorstFrameMagicMagic)->Unit(benchmark::kMillisecond);

void BM_WorstFrameBombCascade(benchmark::State& state) {
  // Every jewel above the bottom row is a bomb: the swap makes a line through the bottom row's
  // bomb and the whole board goes off, blast by blast.
  std::vector<std::string> b;
  for (int y = 8; y >= 1; --y) {
    std::string row;
    for (int x = 0; x < kGribColumns; ++x) row += (x ? " " : "") + std::to_string((x + 2 * y) % 6) + "b";
    b.push_back(row);
  }
  b.push_back("1 1b 2 1 4b 5 0b");
  WorstFrame(state, b, {2, 0, 3, 0});
}
BENCHMARK(BM_WorstFrameBombCascade)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
