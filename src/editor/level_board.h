#pragma once
// The level being made in the editor: a 60 x 40 board of cell kinds, read
// from and written to a level picture, with what its maker should know of
// it (its counts and its warnings) and the cells each drawing tool covers.

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

#include "world/cells.h"

namespace delvaro::editor {

class LevelBoard {
 public:
  // Wall all round, earth inside, the player in the top-left corner.
  static LevelBoard new_board();
  // Every pixel as the game decodes its colour, except that every lime
  // pixel shows as a player cell: the maker sees the ones the game ignores.
  static LevelBoard from_picture(const QImage& picture);

  static bool on_board(QPoint cell) {
    return cell.x() >= 0 && cell.x() < columns && cell.y() >= 0 && cell.y() < rows;
  }
  Cell at(QPoint cell) const { return static_cast<Cell>(cells_[index(cell)]); }
  void set(QPoint cell, Cell code) { cells_[index(cell)] = code; }

  // The level picture as the built-in ones are written: a 60 x 40
  // uncompressed 16-colour bitmap with the standard palette, bottom-up.
  QByteArray bitmap() const;

  bool operator==(const LevelBoard&) const = default;

 private:
  static int index(QPoint cell) { return cell.x() * rows + cell.y(); }
  // Column after column, as the game's grid holds them.
  std::array<std::uint8_t, columns * rows> cells_{};
};

// What the status bar counts.
struct LevelCounts {
  int diamonds = 0;
  int yellow_enemies = 0;
  int olive_enemies = 0;
  int bomb_boxes = 0;
  int extra_lives = 0;
  int players = 0;
  bool operator==(const LevelCounts&) const = default;
};
LevelCounts count_cells(const LevelBoard& board);

// Something the game will do with the level that its maker may not expect.
// None of them stops the level from being saved or played.
struct LevelWarning {
  enum Kind {
    no_player,           // the game puts the player on cell (1, 1)
    several_players,     // only the first in the game's scan order counts
    won_at_once,         // no diamond and no enemy: won on the first tick
    open_border,         // a cell of the outer ring that is not wall
    objects_left_still,  // more objects of a kind than the game's table holds
  } kind;
  QString text;
  // The cells it is about, in the game's scan order (column after column).
  std::vector<QPoint> cells;
};
std::vector<LevelWarning> level_warnings(const LevelBoard& board);

// The cells each drawing tool covers, from one cell to another.
std::vector<QPoint> line_cells(QPoint from, QPoint to);
std::vector<QPoint> rectangle_cells(QPoint from, QPoint to, bool filled);
// The cells of the same kind as `start` reached from it through their
// sides.
std::vector<QPoint> flood_cells(const LevelBoard& board, QPoint start);

}  // namespace delvaro::editor
