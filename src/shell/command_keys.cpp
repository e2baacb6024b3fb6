// The game window's key handler: the command keys, in their fixed order,
// and the arrow keys last.

#include <QFileInfo>

#include "world/game_window.h"

namespace delvaro {

void TForm1::begin_game(int number, int lives, int bombs) {
  set_counter(Label4, lives);
  set_counter(Label14, bombs);
  level_number = number;
  // From here on image2 is only the hidden scratch picture of the level
  // start; the title screen never comes back.
  if (image2.visible) image2.visible = false;
  if (!Panel1.visible) Panel1.visible = true;
  from_saved_game = 0;
  startlevel();
}

void TForm1::FormKeyDown(int key, ShiftState shift) {
  new_sound_event();
  // F1, Esc and Enter each go on to the later tests when done; those tests
  // cannot match the same key, so a command key never reaches the arrows.
  if (key == key_f1) {
    russian = 1 - russian;
    Label7.caption = text(Text::level_prefix, russian) + QString::number(level_number);
    centre_level_caption();
  }

  if (key == key_esc && ask_with_world_stopped(Text::quit_question)) {
    can_close = 1;
    host.terminate();
  }

  if (key == key_enter && ask_with_world_stopped(Text::new_game_question)) {
    // A first external level in the game's own folder offers the player's own
    // level set instead of the built-in one.
    if (QFileInfo(external_level_path(1)).isFile())
      external_levels = host.ask(text(Text::external_levels_question, russian), russian) ? 1 : 0;
    else
      external_levels = 0;
    begin_game(1, new_game_lives, new_game_bombs);
  }

  // F3 and F4 belong to the save and load dialog, which records the timer,
  // stops the world and checks that there is a life to save. Both keys end
  // the handler whatever they did.
  if (key == key_f3) {
    if (Form2 != nullptr) Form2->open_for_save();
    return;
  }
  if (key == key_f4) {
    if (Form2 != nullptr) Form2->open_for_load();
    return;
  }

  if (key == key_f2 && Panel1.visible && halted == 0 &&
      ask_with_world_stopped(Text::replay_question)) {
    // A replay costs a life like a fatal event, but has no cause to tell.
    (void)lose_life(std::nullopt);
    return;
  }

  if (key == key_pause && halted == 0) Timer1.set_enabled(!Timer1.enabled());

  // The arrow keys pass their own gate; the key's work ends here whether or
  // not the level ended with it.
  [[maybe_unused]] const Flow flow = arrow_key(key, shift);
}

bool TForm1::ask_with_world_stopped(Text question) {
  const bool was_on = Timer1.enabled();
  Timer1.set_enabled(false);
  if (host.ask(text(question, russian), russian)) return true;
  Timer1.set_enabled(was_on);
  return false;
}

}  // namespace delvaro
