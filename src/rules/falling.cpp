// Gravity: bombs, diamonds and stones fall one cell per tick, roll off
// round supports, and what a moving object lands on decides what happens to
// both of them.

#include "rules/passes.h"

namespace delvaro {
namespace {

// Stones, bombs, diamonds and walls are round or hard enough for an object
// resting on them to slide off sideways; earth, brick and the rest hold it.
bool supports(Cell code) {
  return kind_of(code).supports;
}

// The one move of every falling or rolling object. The board_rect keeps the
// destination, and the object is drawn with whatever sprite its pass chose.
void move_object(TForm1& form, FallingTable& table, int slot, Cell code, Position to) {
  const Position from = table.pos[slot];
  form.board_rect.Left = to.x;
  form.board_rect.Top = to.y;
  table.pos[slot] = to;
  table.falling[slot] = 1;
  form.set_cell_at(to, code);
  form.drawitem();
  form.clear_cell(from.x, from.y);
  form.set_cell_at(from, empty);
}

// An object whose cell below is taken slides off a support, trying the right
// side first; with nowhere to go it comes to rest.
void roll(TForm1& form, FallingTable& table, int slot, Cell code) {
  const Position at = table.pos[slot];
  const bool on_support = supports(form.cell_at(offset(at, 0, 1)));
  const bool right_free =
      form.cell_at(offset(at, 1, 0)) == empty && form.cell_at(offset(at, 1, 1)) == empty;
  const bool left_free =
      form.cell_at(offset(at, -1, 0)) == empty && form.cell_at(offset(at, -1, 1)) == empty;
  if (on_support && right_free)
    move_object(form, table, slot, code, offset(at, 1, 0));
  else if (on_support && left_free)
    move_object(form, table, slot, code, offset(at, -1, 0));
  else {
    // Only an object on the move makes a sound as it stops.
    if (table.falling[slot] == 1) form.cue(Sound::landing);
    table.falling[slot] = 0;
  }
}

// What sets a diamond or stone apart in its pass.
struct Faller {
  FallingTable TForm1::*table;
  Cell code;
  QPoint sprite;
  QPoint sprite_after_crush;
  Cause crushes_player;
};

constexpr Faller diamonds{&TForm1::diamond_table, diamond, sprite::diamond,
                          sprite::diamond_in_flames, Cause::diamond_fell_on_head};
constexpr Faller stones{&TForm1::stone_table, stone, sprite::stone, sprite::stone_in_flames,
                        Cause::stone_fell_on_head};

// Only a moving object is heavy enough to crush (an enemy, the player, an
// extra life) or to set off a bomb or bomb box; a resting one just sits on
// them.
bool yields_to_moving_object(Cell code) {
  return kind_of(code).crushed;
}

Flow falling_pass(TForm1& form, const Faller& kind) {
  FallingTable& table = form.*kind.table;
  return table.visit_all([&](int slot) {
    // Each object starts with its pass's own sprite: the flames of an
    // earlier crush belong to the object that crushed.
    choose_sprite(form, kind.sprite);
    const Position at = table.pos[slot];
    const Position below_at = offset(at, 0, 1);
    const Cell below = form.cell_at(below_at);
    const bool falls =
        below == empty || (table.falling[slot] == 1 && yields_to_moving_object(below));
    if (!falls) {
      roll(form, table, slot, kind.code);
      return Flow::go_on;
    }

    if (below == yellow_enemy || below == olive_enemy) {
      if (enemy_dies(form, below, below_at, EnemyRemoval::after_win_check) == Flow::level_ended)
        return Flow::level_ended;
      choose_sprite(form, kind.sprite_after_crush);
    }
    const bool sets_off = below == bomb || below == bomb_box;
    if (sets_off) current_queue(form).add(below_at);
    if (below == player) return form.lose_life(kind.crushes_player);

    if (sets_off) {
      // The object stays where it is, already out of its table: the blast
      // below, later in this tick, reaches its cell and takes it away.
      table.remove(at);
    } else {
      move_object(form, table, slot, kind.code, below_at);
    }
    return Flow::go_on;
  });
}

}  // namespace

void bomb_pass(TForm1& form) {
  FallingTable& table = form.bomb_table;
  (void)table.visit_all([&](int slot) {
    choose_sprite(form, sprite::bomb);
    const Position at = table.pos[slot];
    const Position below_at = offset(at, 0, 1);
    if (form.cell_at(below_at) == empty) {
      move_object(form, table, slot, bomb, below_at);
    } else if (table.falling[slot] == 1) {
      // A moving bomb goes off on whatever it hits. It keeps falling = 1, so
      // if the queue had no room it asks again on the next tick.
      current_queue(form).add(at);
    } else {
      roll(form, table, slot, bomb);
    }
    return Flow::go_on;
  });
}

Flow diamond_pass(TForm1& form) {
  return falling_pass(form, diamonds);
}

Flow stone_pass(TForm1& form) {
  return falling_pass(form, stones);
}

}  // namespace delvaro
