// Enemies walk straight ahead through empty cells, one cell per tick, and
// make a quarter turn on the spot when the way is blocked: the yellow enemy
// always to its right, the olive enemy always to its left. A player standing
// straight ahead is caught.

#include <optional>

#include "rules/passes.h"

namespace delvaro {
namespace {

struct Bearing {
  int dc;
  int dr;
  int sprite_column;  // the enemy sprites run down, right, up, left
};

std::optional<Bearing> bearing(std::uint8_t heading) {
  switch (heading) {
    case heading_down:
      return Bearing{0, 1, 0};
    case heading_right:
      return Bearing{1, 0, 30};
    case heading_up:
      return Bearing{0, -1, 60};
    case heading_left:
      return Bearing{-1, 0, 90};
    default:
      return std::nullopt;
  }
}

std::uint8_t turned_right(std::uint8_t heading) {
  switch (heading) {
    case heading_down:
      return heading_left;
    case heading_left:
      return heading_up;
    case heading_up:
      return heading_right;
    case heading_right:
      return heading_down;
    default:
      return heading;
  }
}

std::uint8_t turned_left(std::uint8_t heading) {
  switch (heading) {
    case heading_down:
      return heading_right;
    case heading_right:
      return heading_up;
    case heading_up:
      return heading_left;
    case heading_left:
      return heading_down;
    default:
      return heading;
  }
}

struct EnemyKind {
  EnemyTable TForm1::*table;
  Cell code;
  int sprite_row;
  std::uint8_t (*turn)(std::uint8_t);
};

constexpr EnemyKind yellow{&TForm1::yellow_table, yellow_enemy, 0, turned_right};
constexpr EnemyKind olive{&TForm1::olive_table, olive_enemy, 30, turned_left};

Flow enemy_pass(TForm1& form, const EnemyKind& kind) {
  EnemyTable& table = form.*kind.table;
  return table.visit_all([&](int slot) {
    const Position at = table.pos[slot];
    const std::optional<Bearing> way = bearing(table.direction[slot]);
    // Play only ever produces the four headings, and restored games with
    // any other are refused; an enemy without one simply stands still.
    if (!way) return Flow::go_on;
    const Position ahead = offset(at, way->dc, way->dr);
    form.sprite_rect.Left = way->sprite_column;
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
    table.direction[slot] = kind.turn(table.direction[slot]);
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

}  // namespace delvaro
