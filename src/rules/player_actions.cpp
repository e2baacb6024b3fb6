// The arrow keys: the player steps, pushes, snaps, lays a bomb or only turns
// to face the key's direction. One action per tick: moved_this_tick is set by
// every accepted key except an Up or Down blocked by a wall, brick, stone or
// bomb, so a blocked climb does not use up the tick's move.

#include "world/game_window.h"

namespace delvaro {
namespace {

struct Direction {
  int dx;  // in cells
  int dy;
  QPoint facing;
  bool sideways;  // Left and Right: the move counts at once, and pushes exist
};

Direction direction_of(int key) {
  switch (key) {
    case key_left:
      return {-1, 0, sprite::player_left, true};
    case key_up:
      return {0, -1, sprite::player_up, false};
    case key_right:
      return {1, 0, sprite::player_right, true};
    default:
      return {0, 1, sprite::player_down, false};  // key_down
  }
}

// Walls, bricks, stones and bombs stand in the player's way.
bool blocks(Cell c) {
  return kind_of(c).blocks;
}

// The player takes what a cell at `at` holds, by snapping it or by stepping
// onto it: a bomb box gives five bombs, an extra life a life, a diamond
// counts off (and the last one wins the level before it leaves its table);
// earth and empty ground give nothing. The cell itself is left to the caller.
Flow take_content(TForm1& form, Cell content, Position at) {
  switch (content) {
    case bomb_box:
      form.cue(Sound::pickup);
      TForm1::change_counter(form.Label14, 5);
      break;
    case extra_life:
      form.cue(Sound::pickup);
      TForm1::change_counter(form.Label4, 1);
      break;
    case diamond:
      form.cue(Sound::diamond);
      TForm1::change_counter(form.Label2, -1);
      if (form.win_check() == Flow::level_ended) return Flow::level_ended;
      form.diamond_table.remove(at);
      break;
    default:
      break;
  }
  return Flow::go_on;
}

}  // namespace

Flow TForm1::arrow_key(int key, ShiftState shift) {
  if (key != key_left && key != key_up && key != key_right && key != key_down) return Flow::go_on;
  if (moved_this_tick == 1 || !Timer1.enabled()) return Flow::go_on;

  const Direction d = direction_of(key);
  auto aim = [this](QPoint sprite_at) {
    sprite_rect.Left = sprite_at.x();
    sprite_rect.Top = sprite_at.y();
  };
  auto target = [this](Position p) {
    board_rect.Left = p.x;
    board_rect.Top = p.y;
  };
  auto draw = [&](QPoint sprite_at, Position p) {
    aim(sprite_at);
    target(p);
    drawitem();
  };

  aim(d.facing);
  if (d.sideways) moved_this_tick = 1;

  const Position start = player_position();
  const Position n{start.x + d.dx * cell_size, start.y + d.dy * cell_size};
  const Position b{start.x + 2 * d.dx * cell_size, start.y + 2 * d.dy * cell_size};
  // A neighbour beyond the board's edge reads as wall, so the player only
  // turns there and nothing outside the grid is touched.
  const Cell c = cell(start.x / cell_size + d.dx, start.y / cell_size + d.dy);

  if (blocks(c)) {
    if (!d.sideways || !kind_of(c).pushed ||
        cell(start.x / cell_size + 2 * d.dx, start.y / cell_size + 2 * d.dy) != empty) {
      drawturn();
      return Flow::go_on;
    }
    // Push: the object slides one cell on along its row. Its slot moves
    // only in x, and a pushed bomb keeps its falling flag and stays unlit.
    FallingTable& table = *falling_table_of(c);
    cue(Sound::push);
    aim(kind_of(c).sprite);
    target(b);
    const int slot = table.find(n);
    if (slot != SlotTable::none) {
      table.pos[slot].x = b.x;
      set_cell_at(b, c);
      drawitem();
    }
    // Without a slot the cell held an object the tables did not know; it
    // is gone from the board now and grid and tables agree again. A push
    // gives the world a whole interval before its next tick.
    Timer1.restart();
    set_cell_at(n, player);
    draw(d.facing, n);
    clear_cell(start.x, start.y);
    set_cell_at(start, empty);
    player_x = n.x;
    move_screen();
    return Flow::go_on;
  }

  if (!d.sideways) moved_this_tick = 1;

  if (shift.ctrl) {
    // Lay a bomb into an empty or earth cell; Shift is not looked at.
    if (counter(Label14) <= 0 || (c != empty && c != earth)) {
      drawturn();
      return Flow::go_on;
    }
    change_counter(Label14, -1);
    aim(sprite::bomb);
    target(n);
    // A full table takes the bomb from the hand all the same, but places
    // nothing.
    if (bomb_table.add(n, 0) != SlotTable::none) {
      cue(Sound::bomb_laid);
      set_cell_at(n, bomb);
      drawitem();
    }
    // Laying a bomb gives the world a whole interval before its next tick.
    Timer1.restart();
    aim(d.facing);
    drawturn();
    return Flow::go_on;
  }

  if (shift.shift) {
    // Snap: take what lies in the neighbouring cell without moving.
    if (!kind_of(c).taken) {
      drawturn();
      return Flow::go_on;
    }
    if (take_content(*this, c, n) == Flow::level_ended) return Flow::level_ended;
    set_cell_at(n, empty);
    draw(sprite::black, n);
    aim(d.facing);
    drawturn();
    return Flow::go_on;
  }

  // Step.
  player_x = n.x;
  player_y = n.y;
  target(n);
  move_screen();
  moved_this_tick = 1;
  const Cell entered = cell_at(n);
  if (take_content(*this, entered, n) == Flow::level_ended) return Flow::level_ended;
  if (entered == yellow_enemy || entered == olive_enemy) {
    // The grid is left as it was: the old cell still shows the player, who
    // is caught on the way into the enemy's cell.
    return lose_life(Cause::ran_into_enemy);
  }
  set_cell_at(n, player);
  draw(d.facing, n);
  clear_cell(start.x, start.y);
  set_cell_at(start, empty);
  return win_check();
}

}  // namespace delvaro
