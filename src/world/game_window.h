#pragma once
// The game window object: every piece of game state, the controls it shows
// them on, and the event handlers that change them. Its methods are defined
// across the layers, one concern per file:
//   world/  game_window.cpp (creation, cells, counters), level_start.cpp,
//           level_pictures.cpp, board_drawing.cpp
//   rules/  level_outcome.cpp, player_actions.cpp, tick.cpp, falling.cpp,
//           enemies.cpp, blasts.cpp
//   shell/  startup.cpp, command_keys.cpp
// The save and load dialog lives in saves/ and is reached through the small
// SavedGames interface below, so that nothing here depends on it.

#include <QImage>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>

#include "platform/controls.h"
#include "platform/host.h"
#include "world/cells.h"
#include "world/embedded_assets.h"
#include "world/flow.h"
#include "world/object_table.h"
#include "world/texts.h"

namespace delvaro {

// The kinds of cell with an object table, in the order in which the world's
// hash and the trace's attributes take their tables (the traces were
// written in it). The kind table's every kind with objects is here, or the
// build stops.
inline constexpr std::array<Cell, 5> object_kinds = {bomb, diamond, stone, yellow_enemy,
                                                     olive_enemy};
constexpr bool lists_every_object_kind() {
  int with_objects = 0;
  for (const CellKind& kind : cell_table) {
    if (kind.objects == CellObjects::none) continue;
    ++with_objects;
    bool listed = false;
    for (const Cell code : object_kinds) listed = listed || code == kind.code;
    if (!listed) return false;
  }
  return with_objects == static_cast<int>(object_kinds.size());
}
static_assert(lists_every_object_kind(), "object_kinds must list every kind with an object table");

// Virtual key codes of the keys the game knows.
enum Key : int {
  key_enter = 13,
  key_pause = 19,
  key_esc = 27,
  key_left = 37,
  key_up = 38,
  key_right = 39,
  key_down = 40,
  key_f1 = 112,
  key_f2 = 113,
  key_f3 = 114,
  key_f4 = 115,
};

struct ShiftState {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
};

// A rectangle as the drawing fields hold it: Right and Bottom lie one pixel
// beyond the square (Left + 30, Top + 30 after drawitem).
struct Rect {
  std::int32_t Left = 0;
  std::int32_t Top = 0;
  std::int32_t Right = 0;
  std::int32_t Bottom = 0;
};

// What the game window needs from the save and load dialog.
class SavedGames {
 public:
  virtual ~SavedGames() = default;
  // Rebuild the level in play from the last saved game (a lost life or a
  // replay while the level came from a saved game).
  virtual void loading_level() = 0;
  // F3 (which does nothing unless lives are above 0) and F4.
  virtual void open_for_save() = 0;
  virtual void open_for_load() = 0;
};

class TForm1 {
 public:
  // Builds the window object as it is before FormCreate: every field 0, the
  // controls at their sizes, the sprite sheet and the built-in level
  // pictures loaded, the window as large as the host's screen.
  explicit TForm1(Host& host);
  TForm1(const TForm1&) = delete;
  TForm1& operator=(const TForm1&) = delete;

  Host& host;
  SavedGames* Form2 = nullptr;

  // ---- Controls, bottom to top ------------------------------------------
  Timer Timer1;
  Picture Image1;  // the board picture, 1800 x 1200
  Picture image2;  // the title picture, later the 60 x 40 scratch picture
  Picture Image3;  // the sprite sheet, 120 x 180, never shown
  Label Label9;    // caption of the progress display
  Gauge Gauge1;    // bar of the progress display
  std::array<QImage, built_in_level_count> level_pictures;  // level1 ... the last
  Panel Panel1;                                             // the status panel
  Picture Image4;                                           // left icon strip
  Picture Image5;                                           // right icon strip
  Label Label4;                                             // lives
  Label Label14;                                            // bombs in hand
  Label Label7;                                             // level caption
  Label Label2;                                             // diamonds left
  Label Label10;                                            // yellow enemies left
  Label Label11;                                            // olive enemies left
  // The attribute lines of a saved game, in board scan order, waiting for
  // the rebuild of its level. The dialog fills it; startlevel drains it.
  ListBox ListBox2;

  // The game window covers the whole screen.
  int window_width = 0;
  int window_height = 0;

  // ---- Fields, in declaration order ---------------------------------------
  std::int32_t player_x = 0;
  std::int32_t player_y = 0;
  std::int32_t level_number = 0;
  std::uint8_t moved_this_tick = 0;
  std::uint8_t halted = 0;
  std::uint8_t from_saved_game = 0;
  std::uint8_t can_close = 0;
  std::uint8_t russian = 0;
  Rect sprite_rect;
  Rect board_rect;
  FallingTable bomb_table;
  FallingTable diamond_table;
  FallingTable stone_table;
  EnemyTable yellow_table;
  EnemyTable olive_table;
  BlastQueue blast_queue_a;
  BlastQueue blast_queue_b;
  std::array<std::uint8_t, columns * rows> grid{};  // [column * 40 + row]
  std::uint8_t blast_phase = 0;
  std::uint8_t external_levels = 0;
  std::uint8_t timer_was_on = 0;
  // How many levels have been built to the end since start-up: lets a
  // watcher (the runner's trace) tell a fresh level from the one before.
  std::uint32_t levels_built = 0;
  // How many squares drawitem and clear_cell have drawn since start-up: lets
  // a watcher (the tick benchmark) weigh what a tick had to draw.
  std::uint64_t squares_drawn = 0;

  // ---- Cells ---------------------------------------------------------------
  static bool on_board(int column, int row) {
    return column >= 0 && column < columns && row >= 0 && row < rows;
  }
  // A cell beyond the board's edge reads as wall: nothing moves into it and
  // a blast leaves it alone.
  Cell cell(int column, int row) const {
    return on_board(column, row) ? static_cast<Cell>(grid[column * rows + row]) : wall;
  }
  // Cells beyond the edge are never written.
  void set_cell(int column, int row, Cell code) {
    if (on_board(column, row)) grid[column * rows + row] = code;
  }
  // The same by pixel position.
  Cell cell_at(Position p) const { return cell(p.x / cell_size, p.y / cell_size); }
  void set_cell_at(Position p, Cell code) { set_cell(p.x / cell_size, p.y / cell_size, code); }
  Position player_position() const { return {player_x, player_y}; }

  // ---- Object tables by cell kind (world/game_window.cpp) ------------------
  // The table of the objects of a kind: a falling table for the kinds whose
  // objects are `falling`, an enemy table for the `enemy` kinds, and none
  // (nullptr) for the rest. `objects` in the kind table says which; a test
  // holds the two to agreement.
  FallingTable* falling_table_of(Cell code);
  const FallingTable* falling_table_of(Cell code) const;
  EnemyTable* enemy_table_of(Cell code);
  const EnemyTable* enemy_table_of(Cell code) const;
  SlotTable* object_table_of(Cell code);
  const SlotTable* object_table_of(Cell code) const;
  // Calls `visit` with the falling or enemy table of every kind in
  // object_kinds, in that order.
  template <typename Visit>
  void visit_object_tables(Visit&& visit) const {
    for (const Cell code : object_kinds) {
      if (const FallingTable* table = falling_table_of(code))
        visit(*table);
      else
        visit(*enemy_table_of(code));
    }
  }
  template <typename Visit>
  void visit_object_tables(Visit&& visit) {
    for (const Cell code : object_kinds) {
      if (FallingTable* table = falling_table_of(code))
        visit(*table);
      else
        visit(*enemy_table_of(code));
    }
  }
  // The counter of a kind that has one (diamonds and the two enemies: what
  // the level waits for), or none.
  Label* counter_of(Cell code);

  // ---- Counters, held only as the text of their labels -------------------
  // A caption that is not a decimal number counts as 0.
  static int counter(const Label& label);
  static void set_counter(Label& label, int value);
  static void change_counter(Label& label, int delta);

  // ---- Level start (world/level_start.cpp) --------------------------------
  void startlevel();

  // ---- Level pictures (world/level_pictures.cpp) ---------------------------
  // The external level file of a level number, in the game's own folder.
  QString external_level_path(int number) const;

  // ---- Progress display (world/level_start.cpp) ----------------------------
  // Captions the display and centres it in the window, its bar empty; it
  // stays hidden until show_progress.
  void place_progress(Text caption);
  void show_progress(Text caption);
  void set_progress(int position);
  void hide_progress();
  // Sizes the level caption to its text and centres it across the window.
  void centre_level_caption();

  // ---- Board drawing and viewport (world/board_drawing.cpp) ---------------
  void drawitem();
  void clear_cell(int x, int y);
  void drawturn();
  // Draws a cell as a level build draws it: the kind's own sprite, and an
  // empty cell filled black. The level start and the level editor draw
  // every cell this way.
  void draw_built_cell(int column, int row, Cell code);
  void move_screen();
  // The placement rule: where the board goes to keep the player in view.
  static int board_left_for(int px, int window_width);
  static int board_top_for(int py, int window_height);

  // ---- Level outcome and lives (rules/level_outcome.cpp) -------------------
  // level_ended when the last diamond and enemy are gone and the next level
  // (or the end of the game) has taken over.
  Flow win_check();
  // A life goes, to a fatal event (its cause: a sound and a box that says
  // what happened) or to F2's replay (no cause: silent, and a box only when
  // it was the last life). Always level_ended: the level has been rebuilt,
  // or the game is over.
  Flow lose_life(std::optional<Cause> cause);
  // Starts the level in play again once a life has gone: from its saved
  // game when it came from one, else from its picture.
  void restart_level();

  // ---- Player actions (rules/player_actions.cpp) ----------------------------
  // The arrow keys, the last test of the key handler.
  Flow arrow_key(int key, ShiftState shift);

  // ---- The world tick (rules/tick.cpp and the passes beside it) ------------
  void Timer1Timer();

  // ---- Sound (world/sound_cues.cpp) ----------------------------------------
  // Asks the host for an effect, once per key press or tick however often
  // its event happens in it: twenty stones landing together make one thud.
  void cue(Sound sound);
  // A key press or a tick begins: every effect may sound again.
  void new_sound_event() { cued_this_event = 0; }
  std::uint16_t cued_this_event = 0;  // one bit per Sound

  // ---- Shell (shell/startup.cpp, shell/command_keys.cpp) ------------------
  void FormCreate();
  bool FormCloseQuery() const { return can_close == 1; }
  void FormKeyDown(int key, ShiftState shift);
  // Asks a question of the command keys with the world stopped. On No the
  // timer gets back the state it had (a paused game stays paused); on Yes
  // it stays off for whatever the answer starts.
  bool ask_with_world_stopped(Text question);
  // What a new game does once it is confirmed and the level set chosen
  // (external_levels): lives and bombs in hand, then the level `number`
  // built. Enter begins at level 1; the level chooser and the check of a
  // tape begin where they were asked to.
  void begin_game(int number, int lives, int bombs);
  static constexpr int new_game_lives = 3;
  static constexpr int new_game_bombs = 5;
};

}  // namespace delvaro
