// Arbitrary bytes as a saved game. The reader must either refuse them or
// accept a game from which the level start builds a complete level: one
// player, counters that match the board, every object's slot on a cell of
// its kind, and the world running.
//
// An input whose first byte is odd is an edit of a real saved game (fresh
// built-in level 1) rather than a file of its own, so that most of the runs
// get past the 2400 cell lines: two bytes give the place, one byte how many
// bytes to take out there, and the rest is put in.

#include <QByteArray>
#include <QImage>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "platform/headless_host.h"
#include "saves/save_file.h"
#include "world/game_window.h"

extern "C" const char* __ubsan_default_options() {
  return "halt_on_error=1:print_stacktrace=1";
}

namespace delvaro {
namespace {

struct World {
  HeadlessHost host{QSize(1024, 768), QStringLiteral("/nonexistent-delvaro-folder")};
  TForm1 form{host};
  QByteArray fresh_level_one;

  World() {
    form.level_number = 1;
    TForm1::set_counter(form.Label4, 3);
    TForm1::set_counter(form.Label14, 5);
    form.startlevel();
    fresh_level_one = saved_game_bytes(saved_game_lines(form));
  }
};

World& world() {
  static World* const the_world = new World;
  return *the_world;
}

void check(bool holds) {
  if (!holds) std::abort();
}

template <typename Table>
void check_slots(const TForm1& form, const Table& table, Cell kind) {
  for (int i = 0; i < table.capacity; ++i) {
    if (!table.live(i)) continue;
    check(form.cell_at(table.pos[i]) == kind);
    check(table.find(table.pos[i]) == i);
  }
}

void build_and_check(const SavedGame& game) {
  TForm1& form = world().form;
  form.Timer1.set_enabled(false);
  form.image2.image = form.level_pictures[0].convertToFormat(QImage::Format_RGB32);
  paint_saved_game(game, form.image2.image);
  form.Label4.caption = game.lives;
  form.Label14.caption = game.bombs;
  form.external_levels = game.external_levels;
  form.level_number = game.level_number;
  form.ListBox2.items = game.attributes;
  form.from_saved_game = 1;
  form.startlevel();

  check(form.halted == 0);
  check(form.Timer1.enabled());
  check(form.Label4.caption == game.lives && form.Label14.caption == game.bombs);
  int players = 0, diamonds = 0, yellow = 0, olive = 0;
  for (int column = 0; column < columns; ++column)
    for (int row = 0; row < rows; ++row) {
      const Cell code = form.cell(column, row);
      check(code < cell_kinds);
      players += code == player;
      diamonds += code == diamond;
      yellow += code == yellow_enemy;
      olive += code == olive_enemy;
    }
  check(players == 1);
  check(form.cell_at(form.player_position()) == player);
  check(TForm1::counter(form.Label2) == diamonds);
  check(TForm1::counter(form.Label10) == yellow);
  check(TForm1::counter(form.Label11) == olive);
  check_slots(form, form.stone_table, stone);
  check_slots(form, form.bomb_table, bomb);
  check_slots(form, form.diamond_table, diamond);
  check_slots(form, form.yellow_table, yellow_enemy);
  check_slots(form, form.olive_table, olive_enemy);
}

}  // namespace
}  // namespace delvaro

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace delvaro;
  if (size == 0) return 0;
  QByteArray bytes;
  if (data[0] % 2 == 0 || size < 4) {
    bytes = QByteArray(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
  } else {
    bytes = world().fresh_level_one;
    const qsizetype at = (data[1] | data[2] << 8) % (bytes.size() + 1);
    bytes.remove(at, data[3]);
    bytes.insert(
        at, QByteArray(reinterpret_cast<const char*>(data + 4), static_cast<qsizetype>(size - 4)));
  }
  const std::optional<SavedGame> game = read_saved_game(QByteArrayView(bytes));
  if (game) build_and_check(*game);
  return 0;
}
