#pragma once
// What every fuzz target asks of a level the game has built from outside
// input: one player, counters that match the board, every object's slot on
// a cell of its kind, and the world running.

#include <bitset>
#include <cstdlib>

#include "platform/image_limits.h"
#include "world/game_window.h"

namespace delvaro::fuzz {

inline void check(bool holds) {
  if (!holds) std::abort();
}

// Every live slot stands on a cell of its kind, and no two on the same
// cell (so each is the one that finding its position gives).
template <typename Table>
void check_slots(const TForm1& form, const Table& table, Cell kind) {
  std::bitset<columns * rows> taken;
  for (int i = 0; i < table.capacity; ++i) {
    if (!table.live(i)) continue;
    const Position at = table.pos[i];
    check(at.x % cell_size == 0 && at.y % cell_size == 0);
    check(form.cell_at(at) == kind);
    const auto cell = static_cast<std::size_t>(at.x / cell_size * rows + at.y / cell_size);
    check(!taken.test(cell));
    taken.set(cell);
  }
}

inline void check_built_level(const TForm1& form) {
  check(form.halted == 0);
  check(form.Timer1.enabled());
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
  for (const CellKind& kind : cell_table)
    if (const SlotTable* table = form.object_table_of(kind.code))
      check_slots(form, *table, kind.code);
}

// Nothing is shown, so what was drawn is let go after every input.
inline void drain_drawing(TForm1& form) {
  for (Picture* picture : {&form.Image1, &form.image2, &form.Image4, &form.Image5})
    picture->take_dirty();
}

}  // namespace delvaro::fuzz
