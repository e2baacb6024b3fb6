// Arbitrary bytes as a level file of the player's own, put beside the game
// as level1.bmp and started as external level 1: through the game's own
// loader and level start. The level start must either refuse the file with
// one box (the world stopped, no lives, no bombs) or build a complete level
// from a 60 x 40 picture.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>

#include "level_checks.h"
#include "platform/headless_host.h"
#include "world/game_window.h"
#include "world/level_pictures.h"

extern "C" const char* __ubsan_default_options() {
  return "halt_on_error=1:print_stacktrace=1";
}

namespace delvaro {
namespace {

using fuzz::check;

// The program's folder: in memory where the machine has a place for it, so
// that every input costs one small write and no disk.
QString scratch_parent() {
  return QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
}

struct World {
  QTemporaryDir folder{scratch_parent() + QStringLiteral("/delvaro-level-fuzz-XXXXXX")};
  HeadlessHost host{QSize(1024, 768), folder.path()};
  TForm1 form{host};
  QString level_file = form.external_level_path(1);
};

World& world() {
  static World* const the_world = new World;
  return *the_world;
}

}  // namespace
}  // namespace delvaro

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  delvaro::limit_image_allocation();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace delvaro;
  World& w = world();
  {
    QFile file(w.level_file);
    check(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    check(file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size)) ==
          static_cast<qint64>(size));
  }
  TForm1& form = w.form;
  form.Timer1.set_enabled(false);
  form.external_levels = 1;
  form.from_saved_game = 0;
  form.level_number = 1;
  TForm1::set_counter(form.Label4, 3);
  TForm1::set_counter(form.Label14, 5);
  w.host.boxes.clear();
  form.startlevel();

  if (form.halted == 1) {
    check(w.host.boxes.size() == 1);
    check(!form.Timer1.enabled());
    check(TForm1::counter(form.Label4) == 0 && TForm1::counter(form.Label14) == 0);
  } else {
    check(w.host.boxes.empty());
    check(form.image2.image.size() == QSize(columns, rows));
    fuzz::check_built_level(form);
    // The loader and the level start agree: every cell is the colour of
    // its pixel, but for a second lime pixel (only the first is the
    // player) and the player's own cell.
    for (int column = 0; column < columns; ++column)
      for (int row = 0; row < rows; ++row) {
        const Cell decoded = decode_colour(form.image2.image.pixel(column, row));
        const Cell built = form.cell(column, row);
        check(built == decoded || (decoded == player && built == empty) || built == player);
      }
  }
  fuzz::drain_drawing(form);
  return 0;
}
