#pragma once
// Every text a player can see, in English and Russian. Code names the text;
// the language is chosen at the moment it is shown.

#include <QString>

#include "world/cells.h"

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
  // The level editor
  editor_title,
  editor_window_title,
  editor_new_level,
  editor_menu_file,
  editor_menu_new,
  editor_menu_open_picture,
  editor_menu_open_built_in,
  editor_menu_open_recent,
  editor_menu_save,
  editor_menu_save_as,
  editor_menu_quit,
  editor_menu_edit,
  editor_menu_undo,
  editor_menu_redo,
  editor_menu_view,
  editor_zoom_fit,
  editor_zoom_1,
  editor_zoom_2,
  editor_menu_grid,
  editor_menu_tools,
  editor_tool_pencil,
  editor_tool_line,
  editor_tool_rectangle,
  editor_tool_filled_rectangle,
  editor_tool_flood_fill,
  editor_tool_pick,
  editor_menu_level,
  editor_test_play,
  editor_my_levels_menu,
  editor_cells,
  editor_warnings,
  editor_palette_item,
  editor_palette_tip,
  editor_buttons,
  editor_unsaved,
  editor_open_title,
  editor_open_filter,
  editor_save_title,
  editor_save_filter,
  editor_not_plain,
  editor_cannot_save,
  editor_not_written,
  editor_solution_not_written,
  editor_saved_cleared,
  editor_saved_not_cleared,
  editor_counts,
  editor_pointer,
  editor_cleared,
  editor_not_cleared,
  editor_no_warnings,
  editor_not_cleared_refused,
  editor_added,
  editor_no_player,
  editor_several_players,
  editor_won_at_once,
  editor_open_border,
  editor_objects_still,
  editor_and_more,
  editor_no_scratch,
  editor_scratch_not_written,
  editor_my_levels,
  editor_add_level,
  editor_move_up,
  editor_move_down,
  editor_remove,
  editor_open,
  editor_set_folder,
  editor_set_unreadable,
  editor_set_cleared,
  editor_set_not_cleared,
  editor_win_first,
  editor_remove_question,
  editor_cannot_remove,
  editor_cannot_write,
  editor_cannot_make_folder,
  editor_no_level_to_swap,
  editor_no_level_to_remove,
  editor_description,
  editor_picture_argument,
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
// A kind of cell by name, as the level editor lists them.
QString cell_kind_text(Cell kind, bool russian);
// The box after a finished level, naming it by its caption ("Level 3").
QString congratulation_text(const QString& level_caption, bool russian);
// The text shown when a life is lost: "... Try again" while lives remain,
// "... You have lost" when none does.
QString cause_text(Cause cause, bool lives_remain, bool russian);

}  // namespace delvaro
