// One tick of the world, every 150 ms while Timer1 runs.

#include "rules/passes.h"

namespace delvaro {

void TForm1::Timer1Timer() {
  moved_this_tick = 0;
  new_sound_event();
  // The order is part of the game: gravity acts before the blasts it set
  // off, and the enemies move last, onto the board the blasts left behind.
  // Once a pass has ended the level, the board it worked on is gone and the
  // rest of the tick, the flip of the blast phase included, is skipped.
  bomb_pass(*this);
  if (diamond_pass(*this) == Flow::level_ended) return;
  if (stone_pass(*this) == Flow::level_ended) return;
  if (blast_pass(*this) == Flow::level_ended) return;
  if (yellow_pass(*this) == Flow::level_ended) return;
  if (olive_pass(*this) == Flow::level_ended) return;
  // Blasts chained during this tick wait in the other queue; it becomes the
  // current one now, so a chain reaction spreads one ring per tick.
  blast_phase ^= 1;
}

}  // namespace delvaro
