/*
 * Converts between character maps and the game's boards, so a test can draw a position, play it
 * and compare what comes out. On the way in, a map becomes a level picture and a queue of
 * attribute lines, and both are handed to the form before its own level start runs. On the way
 * out, the grid is read back as characters, the object tables as sorted tuples and the drawn board
 * as pixels. The legend lives in cell_table, which both directions use.
 */
#include "support/board_map.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace delvaro::testing {

// A character missing from the legend becomes wall, so a mistyped map still builds.
Cell cell_of_char(char c) {
  for (const CellKind& kind : cell_table)
    if (kind.map_char == c) return kind.code;
  return wall;
}

// The grid can hold a code that is no cell. The bound is checked before kind_of is asked, and such
// a code shows as '?'.
char char_of_cell(Cell cell) {
  return cell < cell_kinds ? kind_of(cell).map_char : '?';
}

QImage picture_of_map(const std::vector<std::string>& map) {
  QImage picture(columns, rows, QImage::Format_RGB32);
  picture.fill(kind_of(wall).colour);
  for (int row = 0; row < rows && row < static_cast<int>(map.size()); ++row)
    for (int column = 0; column < columns && column < static_cast<int>(map[row].size()); ++column)
      picture.setPixel(column, row, kind_of(cell_of_char(map[row][column])).colour);
  return picture;
}

// Everything the level start reads has to be in place before startlevel runs. from_saved_game is
// raised only for that call and cleared afterwards, so a later level start is not taken for a
// restored one.
void build_board(TForm1& form, const std::vector<std::string>& map, const QStringList& attributes) {
  form.Timer1.set_enabled(false);
  form.image2.image = picture_of_map(map);
  form.ListBox2.items = attributes;
  form.external_levels = 0;
  form.from_saved_game = 1;
  form.level_number = 1;
  TForm1::set_counter(form.Label4, 3);
  TForm1::set_counter(form.Label14, 5);
  form.startlevel();
  form.from_saved_game = 0;
}

std::vector<std::string> board_map(const TForm1& form, int width, int height) {
  std::vector<std::string> map;
  for (int row = 0; row < height; ++row) {
    std::string line;
    for (int column = 0; column < width; ++column) line += char_of_cell(form.cell(column, row));
    map.push_back(line);
  }
  return map;
}

QStringList attributes_of(const std::vector<std::string>& map,
                          const std::vector<std::string>& marks) {
  // Columns form the outer loop because the queue carries no positions: a line belongs to an
  // object only by its place in the order. Map {"#o", "Yb"} with marks {" 1", "2 "} gives 2 for
  // the enemy, then 1 for the stone and 0 for the bomb.
  QStringList lines;
  for (int column = 0; column < columns; ++column)
    for (int row = 0; row < static_cast<int>(map.size()); ++row) {
      // Rows may differ in length; a short one adds no line here, and a missing mark counts as a
      // blank.
      if (column >= static_cast<int>(map[row].size())) continue;
      const char c = map[row][column];
      const bool marked =
          row < static_cast<int>(marks.size()) && column < static_cast<int>(marks[row].size());
      const char mark = marked ? marks[row][column] : ' ';
      if (c == 'o' || c == 'b' || c == '*') lines << QString(mark == '1' ? "1" : "0");
      if (c == 'Y' || c == 'O')
        lines << (std::isdigit(static_cast<unsigned char>(mark)) ? QString(QChar(mark)) : "8");
    }
  return lines;
}

std::vector<Object> objects_of(const TForm1& form) {
  std::vector<Object> objects;
  auto add = [&](char kind, const SlotTable& table, const auto& attribute) {
    for (int i = 0; i < table.capacity; ++i)
      if (table.live(i)) objects.emplace_back(kind, table.pos[i].x, table.pos[i].y, attribute[i]);
  };
  // The kind's character is stored with each object, so a bomb and a stone on the same spot still
  // compare as different. Kinds without a table add nothing.
  for (const CellKind& kind : cell_table) {
    if (const FallingTable* table = form.falling_table_of(kind.code))
      add(kind.map_char, *table, table->falling);
    else if (const EnemyTable* enemies = form.enemy_table_of(kind.code))
      add(kind.map_char, *enemies, enemies->direction);
  }
  std::sort(objects.begin(), objects.end());
  return objects;
}

void start_built_in_level(TForm1& form, int level) {
  form.Timer1.set_enabled(false);
  form.external_levels = 0;
  form.from_saved_game = 0;
  form.level_number = level;
  TForm1::set_counter(form.Label4, 3);
  TForm1::set_counter(form.Label14, 5);
  form.startlevel();
}

void Board::build(std::vector<std::string> map, const std::vector<std::string>& marks) {
  bool has_player = false;
  for (const std::string& row : map) has_player |= row.find('P') != std::string::npos;
  if (!has_player) {
    // With 60 columns and 40 rows this leaves 39 rows, the last being 58 walls and then P, so the
    // player stands at (58,38). The added rows between are empty strings, which the picture leaves
    // as wall. The names are qualified because Board has a rows member of its own.
    map.resize(delvaro::rows - 1);
    map.back() = std::string(delvaro::columns - 2, '#') + "P";
  }
  build_board(f, map, attributes_of(map, marks));
}

bool Board::shows(int column, int row, QPoint sprite) const {
  return f.Image1.image.copy(column * cell_size, row * cell_size, cell_size, cell_size) ==
         f.Image3.image.copy(sprite.x(), sprite.y(), cell_size, cell_size);
}

bool Board::blackened(int column, int row) const {
  // 0xff000000 is opaque black, and a single pixel of another colour is enough to answer false.
  const QImage cell =
      f.Image1.image.copy(column * cell_size, row * cell_size, cell_size, cell_size);
  for (int y = 0; y < cell.height(); ++y)
    for (int x = 0; x < cell.width(); ++x)
      if (cell.pixel(x, y) != 0xff000000) return false;
  return true;
}

}  // namespace delvaro::testing
