// What recording a tape adds to play: level 1 played by its solution, key
// by key and tick by tick, once bare and once with every key and tick told
// to a tape recorder, which builds the whole tape in memory as the window's
// does. The time is per tick; the difference between the two is what the
// recording costs.

#include <benchmark/benchmark.h>

#include <QFile>

#include "platform/headless_host.h"
#include "sim/script.h"
#include "sim/tape.h"
#include "support/board_map.h"
#include "world/game_window.h"

namespace delvaro {
namespace {

std::vector<sim::Command> level_one_solution() {
  QFile file(QStringLiteral(DELVARO_SOURCE_DIR "/assets/levels/level1.solution.txt"));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return sim::parse_script(file.readAll()).commands;
}

void play_level_one(benchmark::State& state, bool recording) {
  const std::vector<sim::Command> solution = level_one_solution();
  if (solution.empty()) {
    state.SkipWithError("no solution of level 1 in the source tree");
    return;
  }
  HeadlessHost host;
  TForm1 form(host);
  form.FormCreate();
  sim::TapeRecorder recorder(form);
  qsizetype tape_bytes = 0;
  recorder.on_finished = [&](const sim::TapeRecorder::Finished& tape) {
    tape_bytes = tape.bytes.size();
  };
  std::int64_t ticks = 0;
  for (auto _ : state) {
    state.PauseTiming();
    testing::start_built_in_level(form, 1);
    host.boxes.clear();
    state.ResumeTiming();
    for (const sim::Command& command : solution) {
      if (command.kind == sim::Command::key) {
        if (recording) recorder.before_key(command.key_code, command.shift);
        form.FormKeyDown(command.key_code, command.shift);
        if (recording) recorder.after_key();
      } else if (command.kind == sim::Command::tick) {
        for (int i = 0; i < command.count && form.Timer1.enabled(); ++i) {
          if (recording) recorder.before_tick();
          form.Timer1Timer();
          if (recording) recorder.after_tick();
          ++ticks;
        }
      }
    }
    // Nothing is shown: what was drawn is let go.
    for (Picture* picture : {&form.Image1, &form.image2, &form.Image4, &form.Image5})
      picture->take_dirty();
  }
  state.counters["per_tick"] = benchmark::Counter(
      static_cast<double>(ticks), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  if (recording) state.counters["tape_bytes"] = static_cast<double>(tape_bytes);
}

void BM_PlayBare(benchmark::State& state) {
  play_level_one(state, false);
}
void BM_PlayRecorded(benchmark::State& state) {
  play_level_one(state, true);
}
BENCHMARK(BM_PlayBare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayRecorded)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace delvaro

BENCHMARK_MAIN();
