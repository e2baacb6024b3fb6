#pragma once
// Boards for tests, drawn as character maps in the legend of the level
// files: `#` wall, `:` earth, `o` stone, `*` diamond, `b` bomb, `B` bomb box,
// `L` extra life, `%` brick, `Y` yellow enemy, `O` olive enemy, `P` player,
// `.` empty. Row 0 is the top line, column 0 the first character.

#include <QImage>
#include <QStringList>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "platform/headless_host.h"
#include "world/game_window.h"

namespace delvaro::testing {

Cell cell_of_char(char c);
char char_of_cell(Cell cell);

// A 60 x 40 level picture of the map; cells the map does not cover are wall.
QImage picture_of_map(const std::vector<std::string>& map);

// Builds the board through the game's own level start, exactly as a level
// restored from a saved game is built: `attributes` are the lines of the
// attribute queue in board scan order (column by column); without them every
// object starts at rest and every enemy heads up. Lives are set to 3 and
// bombs in hand to 5, as at a new game; the level number is 1.
void build_board(TForm1& form, const std::vector<std::string>& map,
                 const QStringList& attributes = {});

// The top-left `width` x `height` cells of the grid as a character map.
std::vector<std::string> board_map(const TForm1& form, int width, int height);

// The attribute lines of a board in the level start's scan order (column by
// column, top to bottom): a '1' in `marks` over a bomb, diamond or stone sets
// it falling, a digit over an enemy is its heading (8, up, where there is
// none).
QStringList attributes_of(const std::vector<std::string>& map,
                          const std::vector<std::string>& marks);

// Every object of the board with its attribute byte, as (kind in the map
// legend, x, y, attribute), sorted: two boards compare without regard to
// the slots their objects happen to use.
using Object = std::tuple<char, int, int, int>;
std::vector<Object> objects_of(const TForm1& form);

// Starts built-in level `level` as a new game would: 3 lives, 5 bombs.
void start_built_in_level(TForm1& form, int level);

// A game window on a headless 1024 x 768 screen.
struct TestGame {
  explicit TestGame(QSize screen = {1024, 768}, QString folder = QString())
      : host(std::make_unique<HeadlessHost>(screen, folder)),
        form(std::make_unique<TForm1>(*host)) {}
  std::unique_ptr<HeadlessHost> host;
  std::unique_ptr<TForm1> form;
};

// A test board: a game window whose board is built from a map.
struct Board : TestGame {
  TForm1& f = *form;
  // A map without a player gets one walled in far from the action, in the
  // board's bottom-right corner.
  void build(std::vector<std::string> map, const std::vector<std::string>& marks = {});
  std::vector<std::string> rows(int width, int height) const { return board_map(f, width, height); }
  static Position at(int column, int row) { return {column * cell_size, row * cell_size}; }
  // Whether the board picture shows this sprite on this cell.
  bool shows(int column, int row, QPoint sprite) const;
  // Whether the board picture shows this cell filled black, as a cell left
  // behind by a moving object is.
  bool blackened(int column, int row) const;
  QStringList boxes() const { return host->box_texts(); }
};

}  // namespace delvaro::testing
