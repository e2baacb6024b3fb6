// Arbitrary bytes as a delvaro-sim script: the runner's parser must refuse
// them with a line and a reason, or give commands that the runner plays
// through on a fresh game. The run is kept short (the first 64 commands,
// 64 ticks in all: ten seconds of play) and writes nothing outside a folder of its own: the
// dump command writes there under one name, and board pictures (a
// 6 MiB picture written through Qt, no outside input) are not taken.

#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "level_checks.h"
#include "sim/runner.h"
#include "sim/script.h"

extern "C" const char* __ubsan_default_options() {
  return "halt_on_error=1:print_stacktrace=1";
}

namespace delvaro {
namespace {

using fuzz::check;

constexpr std::size_t most_commands = 64;
constexpr int most_ticks = 64;

QString scratch_parent() {
  return QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
}

struct Place {
  QTemporaryDir folder{scratch_parent() + QStringLiteral("/delvaro-sim-fuzz-XXXXXX")};
  std::FILE* nowhere = std::fopen("/dev/null", "w");
  sim::Options options;

  Place() {
    options.home = folder.path();
    // The title picture's own size: it is drawn to fill the screen at every
    // start, and at this size it is taken as it is, without scaling.
    options.screen = QSize(500, 400);
  }
};

Place& place() {
  static Place* const the_place = new Place;
  return *the_place;
}

}  // namespace
}  // namespace delvaro

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  delvaro::limit_image_allocation();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace delvaro;
  Place& p = place();
  sim::Script script = sim::parse_script(
      QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
  if (script.error) {
    check(script.error->line >= 1 && !script.error->message.isEmpty());
    return 0;
  }

  std::vector<sim::Command> commands;
  int ticks_left = most_ticks;
  for (sim::Command& command : script.commands) {
    if (commands.size() == most_commands) break;
    if (command.kind == sim::Command::shot) continue;
    if (command.kind == sim::Command::dump)
      command.text = p.folder.filePath(QStringLiteral("dump"));
    if (command.kind == sim::Command::tick) {
      command.count = std::min(command.count, ticks_left);
      ticks_left -= command.count;
    }
    commands.push_back(std::move(command));
  }

  {
    sim::Runner runner(std::move(commands), p.options, QStringLiteral("fuzz"), p.nowhere,
                       p.nowhere);
    const int status = runner.run();
    check(status == 0 || status == 2);
  }
  // Saved games made by the run go with it.
  QDir(p.folder.filePath(QStringLiteral("save"))).removeRecursively();
  return 0;
}
