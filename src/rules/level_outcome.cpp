// The two ways out of a level in play: completing it (win_check) and losing
// a life (lose_life). Both may replace the whole board before they return,
// so both answer with a Flow and every caller stops when it reads
// level_ended. A lost life and F2's replay start the level again the same
// way (restart_level).

#include <QFileInfo>
#include <limits>

#include "world/game_window.h"

namespace delvaro {
namespace {}  // namespace

Flow TForm1::win_check() {
  // Olive enemies first, then diamonds, then yellow enemies: the first
  // counter still above 0 keeps the level going and nothing changes.
  if (counter(Label11) > 0) return Flow::go_on;
  if (counter(Label2) > 0) return Flow::go_on;
  if (counter(Label10) > 0) return Flow::go_on;

  Timer1.set_enabled(false);
  // A level number read from a saved game may already be the largest one
  // there is; no level can follow it, so the set is over.
  const bool no_number_left = level_number == std::numeric_limits<std::int32_t>::max();
  if (!no_number_left) ++level_number;

  bool next_exists = false;
  // The player's own set goes on while the next numbered level file is
  // there; a folder of that name is no level.
  if (external_levels == 1)
    next_exists = !no_number_left && QFileInfo(external_level_path(level_number)).isFile();
  else
    next_exists = !no_number_left && level_number <= built_in_level_count;

  cue(next_exists ? Sound::level_completed : Sound::game_completed);
  if (!next_exists) {
    host.show_message(text(Text::all_levels_passed, russian == 1), russian == 1);
    halted = 1;
    return Flow::level_ended;
  }
  // The box names the finished level by the caption it was played under,
  // which still shows its number.
  host.show_message(congratulation_text(Label7.caption, russian == 1), russian == 1);
  from_saved_game = 0;
  startlevel();
  return Flow::level_ended;
}

Flow TForm1::lose_life(std::optional<Cause> cause) {
  if (cause) cue(Sound::life_lost);
  Timer1.set_enabled(false);
  change_counter(Label4, -1);
  const bool lives_remain = counter(Label4) > 0;
  if (cause)
    host.show_message(cause_text(*cause, lives_remain, russian == 1), russian == 1);
  else if (!lives_remain)
    host.show_message(text(Text::you_have_lost, russian == 1), russian == 1);
  if (!lives_remain) {
    // The game is over: the fatal situation stays on screen, the world
    // stands still until a new game or a load.
    halted = 1;
    return Flow::level_ended;
  }
  restart_level();
  return Flow::level_ended;
}

void TForm1::restart_level() {
  if (from_saved_game == 1 && Form2 != nullptr) {
    // A level restored from a saved game starts again from that saved game.
    Form2->loading_level();
  } else {
    // Without the dialog (a window built without it) a restored level is
    // rebuilt from the picture it was restored into, which is still in the
    // scratch picture; stale attribute lines must not be applied to it.
    if (from_saved_game == 1) ListBox2.items.clear();
    startlevel();
  }
}

}  // namespace delvaro
