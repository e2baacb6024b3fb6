// Arbitrary bytes as a tape: the reader must refuse them with a reason, or
// give a header and commands that play through on the built-in level the
// header names, begun as the check of a tape begins it. A tape names a
// picture of the player's own only by a level file's name, which the
// reader has checked; such a tape is played no further (its picture is
// not here). The play is kept short: 64 ticks, ten seconds of play.

#include <QDir>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>

#include "level_checks.h"
#include "platform/headless_host.h"
#include "saves/save_dialog.h"
#include "sim/tape.h"
#include "sim/tape_play.h"

extern "C" const char* __ubsan_default_options() {
  return "halt_on_error=1:print_stacktrace=1";
}

namespace delvaro {
namespace {

using fuzz::check;

constexpr int most_ticks = 64;

QString scratch_parent() {
  return QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
}

struct Place {
  QTemporaryDir folder{scratch_parent() + QStringLiteral("/delvaro-tape-fuzz-XXXXXX")};
  HeadlessHost host{QSize(500, 400), folder.path() + u'/'};
  TForm1 form{host};
  TForm2 dialog{form};

  Place() { form.FormCreate(); }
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
  const sim::ReadTape read =
      sim::read_tape(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
  check(read.tape.has_value() != !read.error.isEmpty());
  if (!read.tape) return 0;
  const sim::TapeHeader& header = read.tape->header;
  check(header.lives >= 1);
  check(header.level.number >= 1);
  check(header.level.external() ? sim::is_level_picture_name(header.level.picture)
                                : header.level.number <= 20);
  if (header.level.external()) return 0;
  // The header's own lines are read back as they were.
  check(sim::read_tape_header(sim::header_lines(header)).tape.has_value());

  Place& p = place();
  sim::begin_tape_level(p.form, header);
  fuzz::check_built_level(p.form);
  std::vector<sim::Command> commands;
  int ticks_left = most_ticks;
  for (sim::Command command : read.tape->commands) {
    if (command.kind == sim::Command::tick) {
      command.count = std::min(command.count, ticks_left);
      ticks_left -= command.count;
    }
    commands.push_back(command);
  }
  sim::TapePlayer player(p.form, std::move(commands), [&p](bool yes) { p.host.queue_answer(yes); });
  player.play_to_end();
  check(player.ticks() <= most_ticks);
  fuzz::drain_drawing(p.form);
  p.host.boxes.clear();
  // A tape may quit the game; the next input begins its own.
  p.form.can_close = 0;
  p.host.terminated = false;
  return 0;
}
