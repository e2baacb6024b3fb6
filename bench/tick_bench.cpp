// What one world tick costs on the busiest built-in level, next to the bare
// walk over the five object tables that every tick makes whatever is on the
// board. The ratio says how much of a tick the rules themselves take.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "platform/headless_host.h"
#include "support/board_map.h"
#include "world/game_window.h"

namespace delvaro {
namespace {

int live_objects(const TForm1& form) {
  return form.bomb_table.live_count() + form.diamond_table.live_count() +
         form.stone_table.live_count() + form.yellow_table.live_count() +
         form.olive_table.live_count();
}

struct Busiest {
  int level = 0;
  int objects = 0;
};

Busiest busiest_level(TForm1& form) {
  Busiest busiest;
  for (int level = 1; level <= static_cast<int>(form.level_pictures.size()); ++level) {
    if (form.level_pictures[level - 1].isNull()) continue;
    form.level_number = level;
    form.startlevel();
    if (live_objects(form) > busiest.objects) busiest = {level, live_objects(form)};
  }
  return busiest;
}

// Starts the busiest built-in level; without level pictures the benchmark
// is marked as skipped and the level is 0.
Busiest start_busiest_level(benchmark::State& state, TForm1& form) {
  const Busiest busiest = busiest_level(form);
  if (busiest.level == 0)
    state.SkipWithError("no built-in level pictures in this build");
  else
    testing::start_built_in_level(form, busiest.level);
  return busiest;
}

// A level stays busy for its first ticks, while what was placed loose
// settles; the board is rebuilt (outside the timing) every few ticks, and
// whenever the level has ended, so that every timed tick is one of those.
constexpr int ticks_per_build = 16;

void BM_Tick(benchmark::State& state) {
  HeadlessHost host;
  TForm1 form(host);
  const Busiest busiest = start_busiest_level(state, form);
  if (busiest.level == 0) return;
  int ticks = 0;
  int level_ends = 0;
  for (auto _ : state) {
    if (ticks == ticks_per_build || form.halted == 1 || form.level_number != busiest.level ||
        !host.boxes.empty()) {
      state.PauseTiming();
      level_ends += !host.boxes.empty();
      testing::start_built_in_level(form, busiest.level);
      host.boxes.clear();
      ticks = 0;
      state.ResumeTiming();
    }
    form.Timer1Timer();
    ++ticks;
  }
  // Ticks that lost a life or finished the level include a level build.
  state.counters["level_ends"] = level_ends;
  state.SetLabel("level " + std::to_string(busiest.level) + ", " + std::to_string(busiest.objects) +
                 " objects");
}
BENCHMARK(BM_Tick);

// The five passes with nothing to do: every slot looked at, none acted on.
void BM_BareVisitOfFiveTables(benchmark::State& state) {
  HeadlessHost host;
  TForm1 form(host);
  const Busiest busiest = start_busiest_level(state, form);
  if (busiest.level == 0) return;
  for (auto _ : state) {
    int seen = 0;
    auto look = [&seen](int slot) {
      seen += slot;
      return Flow::go_on;
    };
    (void)form.bomb_table.visit_all(look);
    (void)form.diamond_table.visit_all(look);
    (void)form.stone_table.visit_all(look);
    (void)form.yellow_table.visit_all(look);
    (void)form.olive_table.visit_all(look);
    benchmark::DoNotOptimize(seen);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_BareVisitOfFiveTables);

// Prints as usual and keeps the time per iteration of each benchmark.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs)
      if (!run.error_occurred && run.iterations > 0)
        nanoseconds[run.benchmark_name()] = run.GetAdjustedRealTime();
  }
  std::map<std::string, double> nanoseconds;
};

}  // namespace
}  // namespace delvaro

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  delvaro::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const auto tick = reporter.nanoseconds.find("BM_Tick");
  const auto bare = reporter.nanoseconds.find("BM_BareVisitOfFiveTables");
  if (tick != reporter.nanoseconds.end() && bare != reporter.nanoseconds.end() && bare->second > 0)
    std::printf("one tick / bare visit of 5 x 2204 slots: %.1f\n", tick->second / bare->second);
  else
    std::printf("ratio not available: run both benchmarks\n");
  return 0;
}
