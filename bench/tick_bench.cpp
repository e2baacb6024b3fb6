// What one world tick costs on the busiest built-in level, next to a floor
// that no tick can go below: the bare walk over the five object tables and
// the blast queue that every tick makes whatever is on the board, and the
// pixels the measured ticks had to draw, as the same number of bare 30 x 30
// copies from the sprite sheet to the board. The ratio to the floor says
// how much the rules and the drawing's own bookkeeping add to that.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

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

// The ticks that BM_Tick times, in the order it times them.
class TickRun {
 public:
  TickRun(HeadlessHost& host, TForm1& form, int level) : host_(host), form_(form), level_(level) {}

  bool rebuild_due() const {
    return ticks_ == ticks_per_build || form_.halted == 1 || form_.level_number != level_ ||
           !host_.boxes.empty();
  }
  void rebuild() {
    level_ends_ += !host_.boxes.empty();
    testing::start_built_in_level(form_, level_);
    host_.boxes.clear();
    ticks_ = 0;
  }
  // One tick; answers how many squares it drew.
  std::uint64_t tick() {
    const std::uint64_t before = form_.squares_drawn;
    form_.Timer1Timer();
    ++ticks_;
    return form_.squares_drawn - before;
  }
  // Ticks that lost a life or finished the level include a level build.
  int level_ends() const { return level_ends_; }

 private:
  HeadlessHost& host_;
  TForm1& form_;
  const int level_;
  int ticks_ = 0;
  int level_ends_ = 0;
};

void BM_Tick(benchmark::State& state) {
  HeadlessHost host;
  TForm1 form(host);
  const Busiest busiest = start_busiest_level(state, form);
  if (busiest.level == 0) return;
  TickRun run(host, form, busiest.level);
  std::uint64_t squares = 0;
  for (auto _ : state) {
    if (run.rebuild_due()) {
      state.PauseTiming();
      run.rebuild();
      state.ResumeTiming();
    }
    squares += run.tick();
  }
  state.counters["level_ends"] = run.level_ends();
  state.counters["squares"] =
      benchmark::Counter(static_cast<double>(squares), benchmark::Counter::kAvgIterations);
  state.SetLabel("level " + std::to_string(busiest.level) + ", " + std::to_string(busiest.objects) +
                 " objects");
}
BENCHMARK(BM_Tick);

// What the timed ticks drew, from the same ticks played untimed (the game
// is the same every time it is played): for each tick, how many squares it
// drew and where.
struct DrawnTick {
  int squares = 0;
  std::vector<Position> places;
};

std::vector<DrawnTick> drawn_ticks(HeadlessHost& host, TForm1& form, int level) {
  constexpr int sample_ticks = ticks_per_build * 64;
  TickRun run(host, form, level);
  std::vector<DrawnTick> ticks;
  for (int i = 0; i < sample_ticks; ++i) {
    if (run.rebuild_due()) run.rebuild();
    form.Image1.take_dirty();
    DrawnTick tick;
    tick.squares = static_cast<int>(run.tick());
    for (const QRect& area : form.Image1.take_dirty()) tick.places.push_back({area.x(), area.y()});
    ticks.push_back(std::move(tick));
  }
  return ticks;
}

// The six passes with nothing to do (every slot looked at, none acted on)
// and the squares the ticks drew, each tick's number of them copied row by
// row to the places it drew, from squares all over the sheet; nothing else.
void BM_Floor(benchmark::State& state) {
  HeadlessHost host;
  TForm1 form(host);
  const Busiest busiest = start_busiest_level(state, form);
  if (busiest.level == 0) return;
  const std::vector<DrawnTick> ticks = drawn_ticks(host, form, busiest.level);
  testing::start_built_in_level(form, busiest.level);

  uchar* const board = form.Image1.image.bits();
  const qsizetype board_stride = form.Image1.image.bytesPerLine();
  const uchar* const sheet = form.Image3.image.constBits();
  const qsizetype sheet_stride = form.Image3.image.bytesPerLine();
  constexpr int sprites = (sprite::sheet_width / cell_size) * (sprite::sheet_height / cell_size);
  constexpr std::size_t row_bytes = cell_size * sizeof(QRgb);
  std::size_t next = 0;
  int sprite = 0;
  std::int64_t squares = 0;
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
    (void)form.blast_queue_a.visit_all(look);
    benchmark::DoNotOptimize(seen);

    const DrawnTick& tick = ticks[next];
    next = (next + 1) % ticks.size();
    for (int i = 0; i < tick.squares && !tick.places.empty(); ++i) {
      const Position at = tick.places[static_cast<std::size_t>(i) % tick.places.size()];
      sprite = (sprite + 5) % sprites;
      uchar* out = board + at.y * board_stride + at.x * qsizetype{sizeof(QRgb)};
      const uchar* in = sheet + (sprite / 4) * cell_size * sheet_stride +
                        (sprite % 4) * cell_size * qsizetype{sizeof(QRgb)};
      for (int y = 0; y < cell_size; ++y, out += board_stride, in += sheet_stride)
        std::memcpy(out, in, row_bytes);
    }
    squares += tick.squares;
    benchmark::ClobberMemory();
  }
  state.counters["squares"] =
      benchmark::Counter(static_cast<double>(squares), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Floor);

// Prints as usual and keeps the time per iteration and the squares of each
// benchmark.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs)
      if (!run.error_occurred && run.iterations > 0) {
        nanoseconds[run.benchmark_name()] = run.GetAdjustedRealTime();
        const auto squares = run.counters.find("squares");
        if (squares != run.counters.end()) squares_of[run.benchmark_name()] = squares->second.value;
      }
  }
  std::map<std::string, double> nanoseconds;
  std::map<std::string, double> squares_of;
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
  const auto floor = reporter.nanoseconds.find("BM_Floor");
  if (tick != reporter.nanoseconds.end() && floor != reporter.nanoseconds.end() &&
      floor->second > 0)
    std::printf(
        "one tick / floor (bare visit of 6 x 2204 slots and %.1f bare 30 x 30 copies): %.2f\n",
        reporter.squares_of["BM_Floor"], tick->second / floor->second);
  else
    std::printf("ratio not available: run both benchmarks\n");
  return 0;
}
