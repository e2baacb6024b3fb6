// What a level start costs: built-in level 1, a saved game restored into
// the game, and a board full of stones (every object finds its slot from
// the table's low-water mark rather than from slot 0). The fuzz targets
// run one or two of these for every input.

#include <benchmark/benchmark.h>

#include "saves/save_file.h"
#include "support/board_map.h"

namespace delvaro {
namespace {

void BM_BuiltInLevelOne(benchmark::State& state) {
  testing::TestGame game;
  for (auto _ : state) {
    testing::start_built_in_level(*game.form, 1);
    game.form->Image1.take_dirty();
  }
}
BENCHMARK(BM_BuiltInLevelOne)->Unit(benchmark::kMicrosecond);

void BM_RestoreSavedLevelOne(benchmark::State& state) {
  testing::TestGame game;
  testing::start_built_in_level(*game.form, 1);
  const QStringList lines = saved_game_lines(*game.form);
  for (auto _ : state) {
    benchmark::DoNotOptimize(restore_saved_game(*game.form, lines, SavedCounters::from_file));
    game.form->Image1.take_dirty();
  }
}
BENCHMARK(BM_RestoreSavedLevelOne)->Unit(benchmark::kMicrosecond);

void BM_BoardFullOfStones(benchmark::State& state) {
  testing::TestGame game;
  const std::vector<std::string> map(rows, std::string(columns, 'o'));
  for (auto _ : state) {
    testing::build_board(*game.form, map);
    game.form->Image1.take_dirty();
  }
}
BENCHMARK(BM_BoardFullOfStones)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace delvaro

BENCHMARK_MAIN();
