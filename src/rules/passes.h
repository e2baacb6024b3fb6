#pragma once
// The passes of the world tick and the helpers they share. Each pass walks
// its table's 2204 slots in index order and writes every change to the grid
// and the tables at once, so later slots and later passes see the board as
// the earlier ones left it. A pass that ends the level (a lost life, or the
// last diamond or enemy gone) returns level_ended, and the tick stops there.

#include "world/game_window.h"

namespace delvaro {

// Gravity (falling.cpp). The bomb pass never ends a level itself: a landing
// bomb only queues its blast, which the blast pass of the same tick sets off.
void bomb_pass(TForm1& form);
Flow diamond_pass(TForm1& form);
Flow stone_pass(TForm1& form);

// Blasts (blasts.cpp): the blast pass drains the queue of this tick; exploy
// carries out one 3 x 3 blast centred on pixel position (x, y).
Flow blast_pass(TForm1& form);
Flow exploy(TForm1& form, int x, int y);

// Enemies (enemies.cpp).
Flow yellow_pass(TForm1& form);
Flow olive_pass(TForm1& form);

// When an enemy that dies leaves its table: before or after the check
// whether the level is won.
enum class EnemyRemoval { before_win_check, after_win_check };

// The enemy on cell `at` (code yellow_enemy or olive_enemy) dies: its sound,
// its counter down by one, the level won if it was the last thing the level
// waited for, and its slot freed. The two orders differ only when that
// check ends the level: after the last level the game is over and the board
// stays as it was, so the order decides whether the dead enemy keeps its
// slot there (and in a game saved from it). A falling object crushes an
// enemy after the check, a blast takes it out first; each keeps the order it
// has always had. The grid cell is the caller's.
Flow enemy_dies(TForm1& form, Cell enemy, Position at, EnemyRemoval removal);

// The queue drained on this tick (blast_phase 1: queue a) and the one that
// waits for the next tick.
inline BlastQueue& current_queue(TForm1& form) {
  return form.blast_phase == 1 ? form.blast_queue_a : form.blast_queue_b;
}
inline BlastQueue& other_queue(TForm1& form) {
  return form.blast_phase == 1 ? form.blast_queue_b : form.blast_queue_a;
}

inline void choose_sprite(TForm1& form, QPoint sprite) {
  form.sprite_rect.Left = sprite.x();
  form.sprite_rect.Top = sprite.y();
}

// The cell next to a position, `dc` columns and `dr` rows away.
inline Position offset(Position p, int dc, int dr) {
  return {p.x + dc * cell_size, p.y + dr * cell_size};
}

}  // namespace delvaro
