// Blasts: a bomb or bomb box wipes out the 3 x 3 block around it, sparing
// only walls. Blasts are queued rather than carried out on the spot, and a
// blast that reaches another bomb queues that one for the next tick, so a
// chain reaction spreads one ring per tick: every blast queued for a tick
// goes off in it, and the bombs they reach go off in the next.

#include <array>

#include "rules/passes.h"

namespace delvaro {
namespace {

struct Step {
  int dc;
  int dr;
};

// The centre first, then the eight neighbours clockwise on the screen from
// the lower left. The order matters: the first diamond or player met ends
// the blast, and the cause of that cell is the one the player is told.
constexpr std::array<Step, 9> block_order{
    {{0, 0}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}}};

}  // namespace

Flow exploy(TForm1& form, int x, int y) {
  const Position centre{x, y};
  form.cue(Sound::blast);
  form.bomb_table.remove(centre);
  for (const Step step : block_order) {
    const Position at = offset(centre, step.dc, step.dr);
    // Beyond the board's edge reads as wall, so the blast leaves it alone.
    const Cell hit = form.cell_at(at);
    if (kind_of(hit).blast_proof) continue;
    switch (hit) {
      case bomb:
      case bomb_box:
        if (at != centre) other_queue(form).add(at);
        form.bomb_table.remove(at);
        break;
      case stone:
        form.stone_table.remove(at);
        break;
      case yellow_enemy:
      case olive_enemy:
        if (enemy_dies(form, hit, at, EnemyRemoval::before_win_check) == Flow::level_ended)
          return Flow::level_ended;
        break;
      case diamond:
        return form.lose_life(Cause::blast_destroyed_diamond);
      case player:
        return form.lose_life(Cause::blast_killed_player);
      default:
        break;
    }
    form.set_cell_at(at, empty);
    choose_sprite(form, sprite::debris);
    form.board_rect.Left = at.x;
    form.board_rect.Top = at.y;
    form.drawitem();
  }
  return Flow::go_on;
}

Flow blast_pass(TForm1& form) {
  BlastQueue& queue = current_queue(form);
  return queue.visit_all([&](int slot) {
    const Position centre = queue.pos[slot];
    const Flow flow = exploy(form, centre.x, centre.y);
    queue.free(slot);
    return flow;
  });
}

}  // namespace delvaro
