// Long random games on every built-in level, checking after every tick and
// every key that the grid and the object tables still describe one board.

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "support/board_map.h"

namespace delvaro {
namespace {

using testing::board_map;
using testing::TestGame;

constexpr int ticks_per_level = 2000;

// The kinds with an object table, as the kind table says.
std::vector<Cell> object_codes() {
  std::vector<Cell> codes;
  for (const CellKind& kind : cell_table)
    if (kind.objects != CellObjects::none) codes.push_back(kind.code);
  return codes;
}

// Kinds of object of which a level picture holds more than a table has
// slots: the level start leaves the excess cells without a slot, and they
// never move. This is the one break of the grid-table agreement that
// outlasts a tick; no built-in level needs it today, but a denser level is
// not wrong for that.
std::array<bool, cell_kinds> overflowing_kinds(const QImage& picture) {
  std::array<int, cell_kinds> count{};
  for (int column = 0; column < picture.width(); ++column)
    for (int row = 0; row < picture.height(); ++row)
      ++count[decode_colour(picture.pixel(column, row))];
  std::array<bool, cell_kinds> overflowing{};
  for (Cell code : object_codes()) overflowing[code] = count[code] > table_capacity;
  return overflowing;
}

// The first disagreement between grid, tables, player and counters, or
// nothing. Left out on purpose, because they never outlast the event that
// makes them: a diamond or stone that has landed on a bomb is out of its
// table only until the blast of the same tick takes its cell (or ends the
// level), and a player who runs into an enemy is off his cell only until
// lose_life has rebuilt the level or ended the game.
std::string disagreement(TForm1& form, const std::array<bool, cell_kinds>& overflowing) {
  std::ostringstream out;
  std::array<int, columns * rows> slots_on{};
  for (Cell code : object_codes()) {
    slots_on.fill(0);
    const SlotTable& table = *form.object_table_of(code);
    for (int slot = 0; slot < table_capacity; ++slot) {
      if (!table.live(slot)) continue;
      const Position p = table.pos[slot];
      if (p.x % cell_size != 0 || p.y % cell_size != 0 ||
          !TForm1::on_board(p.x / cell_size, p.y / cell_size)) {
        out << "slot " << slot << " of code " << int(code) << " is off the cells at " << p.x << ","
            << p.y;
        return out.str();
      }
      if (form.cell_at(p) != code) {
        out << "slot " << slot << " of code " << int(code) << " lies on a cell holding "
            << int(form.cell_at(p)) << " at " << p.x / cell_size << "," << p.y / cell_size;
        return out.str();
      }
      ++slots_on[(p.x / cell_size) * rows + p.y / cell_size];
    }
    for (int i = 0; i < columns * rows; ++i) {
      if (form.grid[i] != code) continue;
      if (slots_on[i] > 1 || (slots_on[i] == 0 && !overflowing[code])) {
        out << "cell " << i / rows << "," << i % rows << " holding " << int(code) << " has "
            << slots_on[i] << " slots";
        return out.str();
      }
    }
  }
  if (form.cell_at(form.player_position()) != player) {
    out << "the player's cell " << form.player_x / cell_size << "," << form.player_y / cell_size
        << " holds " << int(form.cell_at(form.player_position()));
    return out.str();
  }
  // The counters follow the board: every diamond or enemy that leaves it is
  // counted off as it goes.
  std::array<int, cell_kinds> cells{};
  for (std::uint8_t code : form.grid) ++cells[code];
  const std::array<std::pair<const Label*, Cell>, 3> counters = {
      {{&form.Label2, diamond}, {&form.Label10, yellow_enemy}, {&form.Label11, olive_enemy}}};
  for (const auto& [label, code] : counters)
    if (TForm1::counter(*label) != cells[code]) {
      out << "counter of code " << int(code) << " reads " << label->caption.toStdString()
          << " with " << cells[code] << " such cells";
      return out.str();
    }
  return {};
}

std::string map_text(const TForm1& form) {
  std::string text;
  for (const std::string& line : board_map(form, columns, rows)) text += line + "\n";
  return text;
}

TEST(Soak, RandomPlayKeepsGridAndTablesInAgreementOnEveryLevel) {
  TestGame game;
  TForm1& form = *game.form;
  std::array<std::array<bool, cell_kinds>, 20> overflowing{};
  for (std::size_t i = 0; i < overflowing.size(); ++i)
    if (!form.level_pictures[i].isNull())
      overflowing[i] = overflowing_kinds(form.level_pictures[i]);
  int levels_played = 0;
  for (int level = 1; level <= static_cast<int>(form.level_pictures.size()); ++level) {
    if (form.level_pictures[level - 1].isNull()) continue;
    ++levels_played;
    std::mt19937 random(1000 + level);
    testing::start_built_in_level(form, level);
    ASSERT_EQ(form.halted, 0) << "level " << level << " does not start";

    auto check = [&](int tick, const char* after) {
      if (form.halted == 1) return true;
      std::string fault = disagreement(form, overflowing[form.level_number - 1]);
      if (fault.empty() && !form.Timer1.enabled())
        fault = "the level is in play but the world stands still";
      if (fault.empty()) return true;
      ADD_FAILURE() << "level " << form.level_number << " (started as " << level << "), tick "
                    << tick << ", after " << after << ": " << fault << "\n"
                    << map_text(form);
      return false;
    };

    for (int tick = 0; tick < ticks_per_level; ++tick) {
      if (form.halted == 1 || form.level_number < 1 || form.level_number > 20 ||
          form.level_pictures[form.level_number - 1].isNull()) {
        // The game is over, or has moved on to a level that is not there:
        // start again where this run began.
        testing::start_built_in_level(form, level);
      }
      const int presses = std::uniform_int_distribution<int>(0, 2)(random);
      for (int press = 0; press < presses && form.Timer1.enabled(); ++press) {
        const int key = std::uniform_int_distribution<int>(key_left, key_down)(random);
        const int modifier = std::uniform_int_distribution<int>(0, 9)(random);
        ShiftState shift;
        shift.ctrl = modifier == 0;
        shift.shift = modifier == 1;
        (void)form.arrow_key(key, shift);
        if (!check(tick, "a key")) return;
      }
      if (form.halted == 1) continue;
      form.Timer1Timer();
      if (!check(tick, "the tick")) return;
    }
  }
  if (levels_played == 0) GTEST_SKIP() << "no built-in level pictures in this build";
}

}  // namespace
}  // namespace delvaro
