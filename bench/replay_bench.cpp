// The whole game replayed and checked (every level's solution played and
// followed tick by tick against its trace) next to the bare play of the same
// game: the twenty solutions run as one delvaro-sim script, without a trace.
// What the check adds is the difference.

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

#include "sim/replay.h"
#include "sim/runner.h"
#include "sim/script.h"
#include "world/texts.h"

namespace delvaro::sim {
namespace {

const QString levels_folder = QStringLiteral(DELVARO_LEVELS_DIR);

void BM_CheckedReplay(benchmark::State& state) {
  ReplayOptions options;
  options.levels_folder = levels_folder;
  for (auto _ : state) {
    const ReplayResult result = replay_whole_game(options);
    if (!result.passed) {
      state.SkipWithError(qPrintable(result.failure));
      break;
    }
    benchmark::DoNotOptimize(result.pars.data());
  }
}
BENCHMARK(BM_CheckedReplay)->Unit(benchmark::kMillisecond);

void BM_BarePlay(benchmark::State& state) {
  QByteArray script = "answer yes\nkey Enter\n";
  for (int level = 1; level <= 20; ++level) {
    QFile file(QDir(levels_folder).filePath(QStringLiteral("level%1.solution.txt").arg(level)));
    if (!file.open(QIODevice::ReadOnly)) {
      state.SkipWithError("a solution is missing");
      return;
    }
    script += file.readAll();
  }
  const std::vector<Command> commands = parse_script(script).commands;
  QTemporaryDir home;
  std::FILE* null = std::fopen("/dev/null", "w");
  Options options;
  options.home = home.path();
  for (auto _ : state) {
    Runner runner(commands, options, QStringLiteral("game"), null, null);
    runner.run();
    const auto& boxes = runner.host().boxes;
    if (boxes.empty() || boxes.back().text != text(Text::all_levels_passed, false)) {
      state.SkipWithError(qPrintable(Runner::state_line(runner.form())));
      break;
    }
  }
  std::fclose(null);
}
BENCHMARK(BM_BarePlay)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace delvaro::sim

BENCHMARK_MAIN();
