#pragma once
// Every text a player can see, in English and Russian. Code names the text;
// the language is chosen at the moment it is shown.

#include <QString>

namespace delvaro {

enum class Text {
  application_title,
  // Progress display
  loading,
  reading,
  saving,
  // Level start
  cannot_load_file,  // followed directly by the path
  wrong_picture_size,
  press_enter_to_begin,
  level_prefix,  // followed by the level number
  // Level outcome
  congratulations_head,  // + level caption + congratulations_tail
  congratulations_tail,
  all_levels_passed,
  // Command keys
  quit_question,
  new_game_question,
  external_levels_question,
  replay_question,
  you_have_lost,  // also the second line of a cause's text when no life is left
  try_again,      // the second line of a cause's text while lives remain
  // Save and load dialog
  saving_caption,
  save_button,
  loading_caption,
  load_button,
  cancel_button,
  directory_head,  // + the game's own folder + directory_tail
  directory_tail,
  cannot_save,
  saved_game_damaged,
  // Box buttons
  yes_button,
  no_button,
  ok_button,
  // Watching a tape or a solution (the line on the status panel)
  watching_tape,      // followed by the level
  watching_solution,  // followed by the level
  watching_tick,      // followed by the tick
  watching_paused,
  watching_over,
  // The level chooser
  chooser_title,
  chooser_own_set,
  chooser_reached,
  chooser_not_reached,
  chooser_par,  // %1 ticks, %2 bombs laid, %3 lives lost
  chooser_legend,
};

// Why a life was lost; each cause has its own pair of texts.
enum class Cause {
  diamond_fell_on_head,
  stone_fell_on_head,
  caught_by_enemy,
  ran_into_enemy,
  blast_destroyed_diamond,
  blast_killed_player,
};

QString text(Text which, bool russian);
// The box after a finished level, naming it by its caption ("Level 3").
QString congratulation_text(const QString& level_caption, bool russian);
// The text shown when a life is lost: "... Try again" while lives remain,
// "... You have lost" when none does.
QString cause_text(Cause cause, bool lives_remain, bool russian);

}  // namespace delvaro
