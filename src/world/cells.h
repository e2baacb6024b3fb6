#pragma once
// Cell codes and what the game knows of each kind of cell, the colours that
// encode them in a level picture, and the sprites of the sprite sheet.
//
// The kinds come from one table, src/world/cell_kinds.tsv, which the build
// turns into the macro DELVARO_CELL_KINDS (world/cell_kinds.inc) and the
// Python tools read as it stands: a kind added there has its code, map
// character, colour, sprite, name and rules everywhere at once. What it
// cannot give by itself is checked: a kind with objects that lacks its
// table stops the build (object_kinds in world/game_window.h) or fails the
// kind table's test, and so does a kind missing from the README's or the
// manual page's colour table. A data file rather than a program's output,
// so that the tools that make the assets need no build of the game to run.

#include <QPoint>
#include <QRgb>
#include <array>
#include <cstdint>
#include <string_view>

#include "world/cell_kinds.inc"

namespace delvaro {

// The object table a kind of cell has: bombs, stones and diamonds fall and
// have a falling table, the enemies walk and have an enemy table. A saved
// game gives every cell of a kind with a table an attribute line.
enum class CellObjects : std::uint8_t { none, falling, enemy };

#define DELVARO_CELL_ENUMERATOR(code, identifier, ...) identifier = code,
enum Cell : std::uint8_t { DELVARO_CELL_KINDS(DELVARO_CELL_ENUMERATOR) };
#undef DELVARO_CELL_ENUMERATOR

struct CellKind {
  Cell code;
  std::string_view name;  // in traces and the README; the code's name with blanks
  char map_char;          // in level maps (assets/levels/*.txt) and test boards
  QRgb colour;            // in a level picture and a saved game's picture
  std::string_view colour_name;
  std::string_view described;  // in the README's and the manual page's colour tables
  QPoint sprite;               // drawn with when a level is built
  CellObjects objects;
  bool supports;     // round or hard: an object resting on it rolls off
  bool blocks;       // the player cannot step into it
  bool pushed;       // the player pushes it along a row
  bool taken;        // stepping on it or snapping it takes it (earth is dug)
  bool crushed;      // gives way under a falling object
  bool blast_proof;  // a blast leaves it standing
};

#define DELVARO_CELL_KIND_ROW(code, identifier, name, map_char, colour, colour_name, described, \
                              sprite_x, sprite_y, objects, ...)                                 \
  CellKind{identifier,                                                                          \
           name,                                                                                \
           map_char,                                                                            \
           colour,                                                                              \
           colour_name,                                                                         \
           described,                                                                           \
           QPoint{sprite_x, sprite_y},                                                          \
           objects,                                                                             \
           __VA_ARGS__},
inline constexpr CellKind cell_table[] = {DELVARO_CELL_KINDS(DELVARO_CELL_KIND_ROW)};
#undef DELVARO_CELL_KIND_ROW

inline constexpr int cell_kinds = static_cast<int>(std::size(cell_table));

// Every row sits at the index of its code, and no two kinds share a map
// character or a colour, or a level picture or map could not be read back.
// The cell kinds empty, player, wall and the rest are named in the rules;
// a table without one of them does not build.
constexpr bool cell_table_is_sound() {
  for (int i = 0; i < cell_kinds; ++i) {
    const CellKind& kind = cell_table[i];
    if (kind.code != i) return false;
    // The player pushes an object along its table, into an empty cell.
    if (kind.pushed && (kind.objects != CellObjects::falling || !kind.blocks)) return false;
    for (int j = 0; j < i; ++j)
      if (cell_table[j].map_char == cell_table[i].map_char ||
          cell_table[j].colour == cell_table[i].colour)
        return false;
  }
  return true;
}
static_assert(cell_table_is_sound(),
              "cell_kinds.tsv: codes in order, characters and colours unique, a pushed kind "
              "blocks and falls");
// A saved game writes a code as one or two decimal digits.
static_assert(cell_kinds <= 100);

// What the game knows of a cell kind.
constexpr const CellKind& kind_of(Cell code) {
  return cell_table[code];
}

inline constexpr int columns = 60;
inline constexpr int rows = 40;
inline constexpr int cell_size = 30;
inline constexpr int board_width = columns * cell_size;  // 1800
inline constexpr int board_height = rows * cell_size;    // 1200
inline constexpr int status_panel_height = 30;

// The cell a colour encodes; every colour outside the table is empty ground.
Cell decode_colour(QRgb colour);

// Sprites are named by the top-left pixel of their 30 x 30 square in the
// sprite sheet (120 x 180, four columns, six rows).
namespace sprite {
inline constexpr QPoint yellow_down{0, 0}, yellow_right{30, 0}, yellow_up{60, 0},
    yellow_left{90, 0};
inline constexpr QPoint olive_down{0, 30}, olive_right{30, 30}, olive_up{60, 30},
    olive_left{90, 30};
inline constexpr QPoint player_down{0, 60}, player_right{30, 60}, player_up{60, 60},
    player_left{90, 60};
inline constexpr QPoint wall{0, 90}, stone{30, 90}, extra_life{60, 90}, black{90, 90};
inline constexpr QPoint diamond{0, 120}, stone_in_flames{30, 120}, bomb{60, 120},
    diamond_in_flames{90, 120};
inline constexpr QPoint debris{0, 150}, brick{30, 150}, bomb_box{60, 150}, earth{90, 150};

inline constexpr int sheet_width = 120;
inline constexpr int sheet_height = 180;
}  // namespace sprite

// The sprites the kind table starts a level with are the ones the rules draw
// the same cells with in play.
static_assert(kind_of(empty).sprite == sprite::black &&
                  kind_of(player).sprite == sprite::player_down &&
                  kind_of(earth).sprite == sprite::earth &&
                  kind_of(yellow_enemy).sprite == sprite::yellow_down &&
                  kind_of(olive_enemy).sprite == sprite::olive_down &&
                  kind_of(stone).sprite == sprite::stone && kind_of(bomb).sprite == sprite::bomb &&
                  kind_of(diamond).sprite == sprite::diamond &&
                  kind_of(wall).sprite == sprite::wall && kind_of(brick).sprite == sprite::brick &&
                  kind_of(bomb_box).sprite == sprite::bomb_box &&
                  kind_of(extra_life).sprite == sprite::extra_life,
              "cell_kinds.tsv: a kind's sprite moved without the sprite sheet's names");

}  // namespace delvaro
