// Arbitrary bytes as a saved game. The reader must either refuse them or
// accept a game from which the level start builds a complete level: one
// player, counters that match the board, every object's slot on a cell of
// its kind, and the world running. That world, saved again, must read back
// to the same world: cells, headings, falling bytes, counters, level and
// level set.
//
// An input whose first byte is odd is an edit of a real saved game (fresh
// built-in level 1) rather than a file of its own, so that most of the runs
// get past the 2400 cell lines: two bytes give the place, one byte how many
// bytes to take out there, and the rest is put in.

#include <QByteArray>
#include <algorithm>
#include <cstdint>
#include <tuple>
#include <vector>

#include "level_checks.h"
#include "platform/headless_host.h"
#include "saves/save_file.h"
#include "world/game_window.h"

extern "C" const char* __ubsan_default_options() {
  return "halt_on_error=1:print_stacktrace=1";
}

namespace delvaro {
namespace {

using fuzz::check;

struct World {
  HeadlessHost host{QSize(1024, 768), QStringLiteral("/nonexistent-delvaro-folder")};
  TForm1 form{host};
  // The game the file is saved again from and read back into.
  TForm1 again{host};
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

// The live objects of a table with their attribute byte, in board order:
// two worlds compare without regard to the slots their objects happen to
// use (a player missing from the file frees the slot of what stood on his
// cell).
template <typename Table, typename Attribute>
std::vector<std::tuple<int, int, int>> objects(const Table& table, const Attribute& attribute) {
  std::vector<std::tuple<int, int, int>> found;
  for (int i = 0; i < table.capacity; ++i)
    if (table.live(i)) found.emplace_back(table.pos[i].x, table.pos[i].y, attribute[i]);
  std::sort(found.begin(), found.end());
  return found;
}

void check_same_world(const TForm1& a, const TForm1& b) {
  check(a.grid == b.grid);
  check(a.player_position() == b.player_position());
  std::vector<std::vector<std::tuple<int, int, int>>> tables_a, tables_b;
  a.visit_object_tables(
      [&](const auto& table) { tables_a.push_back(objects(table, table.bytes())); });
  b.visit_object_tables(
      [&](const auto& table) { tables_b.push_back(objects(table, table.bytes())); });
  check(tables_a == tables_b);
  for (const auto label :
       {&TForm1::Label4, &TForm1::Label14, &TForm1::Label2, &TForm1::Label10, &TForm1::Label11})
    check((a.*label).caption == (b.*label).caption);
  check(a.level_number == b.level_number);
  check(a.external_levels == b.external_levels);
}

void build_and_check(const QStringList& lines) {
  World& w = world();
  const std::optional<SavedGame> game = read_saved_game(lines);
  w.form.Timer1.set_enabled(false);
  const bool accepted = restore_saved_game(w.form, lines, SavedCounters::from_file);
  check(accepted == game.has_value());
  if (!accepted) return;
  fuzz::check_built_level(w.form);
  check(w.form.Label4.caption == game->lives && w.form.Label14.caption == game->bombs);

  const QStringList again = split_saved_game_lines(saved_game_bytes(saved_game_lines(w.form)));
  w.again.Timer1.set_enabled(false);
  check(restore_saved_game(w.again, again, SavedCounters::from_file));
  check_same_world(w.form, w.again);
  fuzz::drain_drawing(w.form);
  fuzz::drain_drawing(w.again);
}

}  // namespace
}  // namespace delvaro

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  delvaro::limit_image_allocation();
  return 0;
}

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
  build_and_check(split_saved_game_lines(bytes));
  return 0;
}
