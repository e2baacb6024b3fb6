// Enemies walk straight ahead through empty cells, one cell per tick, and
// make a quarter turn on the spot when the way is blocked: the yellow enemy
// always to its right, the olive enemy always to its left. A player standing
// straight ahead is caught.

#include <array>
#include <optional>

#include "rules/passes.h"

namespace delvaro {
namespace {

// The four headings in the order a right turn takes them; a left turn takes
// them backwards.
struct Bearing {
  std::uint8_t heading;
  int dc;
  int dr;
  int sprite_column;  // the enemy sprites run down, right, up, left
};
constexpr std::array<Bearing, 4> clockwise = {{
    {heading_down, 0, 1, 0},
    {heading_left, -1, 0, 90},
    {heading_up, 0, -1, 60},
    {heading_right, 1, 0, 30},
}};

// The place of a heading in the turning order, or nothing for a heading
// other than the four.
std::optional<int> bearing_index(std::uint8_t heading) {
  for (int i = 0; i < 4; ++i)
    if (clockwise[i].heading == heading) return i;
  return std::nullopt;
}

struct EnemyKind {
  EnemyTable TForm1::*table;
  Cell code;
  int sprite_row;
  int quarter_turns;  // clockwise, when the way is blocked
};

constexpr EnemyKind yellow{&TForm1::yellow_table, yellow_enemy, 0, 1};
constexpr EnemyKind olive{&TForm1::olive_table, olive_enemy, 30, 3};

Flow enemy_pass(TForm1& form, const EnemyKind& kind) {
  EnemyTable& table = form.*kind.table;
  return table.visit_all([&](int slot) {
    const Position at = table.pos[slot];
    const std::optional<int> index = bearing_index(table.direction[slot]);
    // Play only ever produces the four headings; a restored game may carry
    // any other, and an enemy with one stands still: it neither walks, nor
    // catches, nor turns.
    if (!index) return Flow::go_on;
    const Bearing& way = clockwise[*index];
    const Position ahead = offset(at, way.dc, way.dr);
    form.sprite_rect.Left = way.sprite_column;
    form.sprite_rect.Top = kind.sprite_row;
    form.board_rect.Left = ahead.x;
    form.board_rect.Top = ahead.y;

    const Cell code = form.cell_at(ahead);
    if (code == empty) {
      table.pos[slot] = ahead;
      form.set_cell_at(ahead, kind.code);
      form.drawitem();
      form.clear_cell(at.x, at.y);
      form.set_cell_at(at, empty);
      return Flow::go_on;
    }
    if (code == player) {
      // The enemy never enters the player's cell: it stops, facing the
      // player, and both stay on screen while the box is up.
      form.Timer1.set_enabled(false);
      form.board_rect.Left = at.x;
      form.board_rect.Top = at.y;
      form.drawitem();
      return form.lose_life(Cause::caught_by_enemy);
    }
    // Anything else is in the way, another enemy included. The enemy is
    // drawn facing the obstacle and turns, which costs it this tick.
    form.board_rect.Left = at.x;
    form.board_rect.Top = at.y;
    form.drawitem();
    table.direction[slot] = clockwise[(*index + kind.quarter_turns) % 4].heading;
    return Flow::go_on;
  });
}

}  // namespace

Flow yellow_pass(TForm1& form) {
  return enemy_pass(form, yellow);
}

Flow olive_pass(TForm1& form) {
  return enemy_pass(form, olive);
}

Flow enemy_dies(TForm1& form, Cell enemy, Position at, EnemyRemoval removal) {
  const EnemyKind& kind = enemy == yellow_enemy ? yellow : olive;
  EnemyTable& table = form.*kind.table;
  form.cue(Sound::enemy_killed);
  TForm1::change_counter(enemy == yellow_enemy ? form.Label10 : form.Label11, -1);
  if (removal == EnemyRemoval::before_win_check) table.remove(at);
  if (form.win_check() == Flow::level_ended) return Flow::level_ended;
  if (removal == EnemyRemoval::after_win_check) table.remove(at);
  return Flow::go_on;
}

}  // namespace delvaro
