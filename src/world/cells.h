#pragma once
// Cell codes, the colours that encode them in a level picture, and the
// sprites of the sprite sheet.

#include <QPoint>
#include <QRgb>
#include <array>
#include <cstdint>

namespace delvaro {

enum Cell : std::uint8_t {
  empty = 0,
  player = 1,
  earth = 2,
  yellow_enemy = 3,
  olive_enemy = 4,
  stone = 5,
  bomb = 6,
  diamond = 7,
  wall = 8,
  brick = 9,
  bomb_box = 10,
  extra_life = 11,
};
inline constexpr int cell_kinds = 12;

inline constexpr int columns = 60;
inline constexpr int rows = 40;
inline constexpr int cell_size = 30;
inline constexpr int board_width = columns * cell_size;  // 1800
inline constexpr int board_height = rows * cell_size;    // 1200
inline constexpr int status_panel_height = 30;

// The colour of each cell code in a level picture (and in the picture a
// saved game is painted into).
inline constexpr std::array<QRgb, cell_kinds> cell_colours = {
    0xff000000,  // empty: black
    0xff00ff00,  // player: lime
    0xff800000,  // earth: maroon
    0xffffff00,  // yellow_enemy: yellow
    0xff808000,  // olive_enemy: olive
    0xff808080,  // stone: gray
    0xff008080,  // bomb: teal
    0xff0000ff,  // diamond: blue
    0xffff0000,  // wall: red
    0xffff00ff,  // brick: fuchsia
    0xffc0c0c0,  // bomb_box: silver
    0xffffffff,  // extra_life: white
};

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

// The sprite a cell is drawn with when a level is built.
QPoint at_level_start(Cell cell);
}  // namespace sprite

}  // namespace delvaro
