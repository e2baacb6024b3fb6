/*
 * Turns a level picture into a board of cell kinds and back into the bytes of a bitmap, and works
 * out a board's counts, its warnings and the cells a drawing tool covers. from_picture() decodes
 * pixels; bitmap() goes the other way, from a kind's colour to that colour's place in the standard
 * palette. Counts and warnings walk the board through scan(), so their order is the scan's. The
 * tool functions only return cells; painting them is left to the caller.
 */
#include "editor/level_board.h"

#include <QtEndian>
#include <algorithm>
#include <cstdlib>

#include "editor/language.h"
#include "world/object_table.h"

namespace delvaro::editor {
namespace {

// The standard sixteen colours, in palette order. Every cell colour is one
// of them, so a level picture needs no more than four bits a pixel.
constexpr QRgb standard_palette[16] = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xc0c0c0,
    0x808080, 0xff0000, 0x00ff00, 0xffff00, 0x0000ff, 0xff00ff, 0x00ffff, 0xffffff,
};

// The alpha byte is masked off, so 0xffff0000 and 0xff0000 both give 9. A colour outside the table
// gives -1.
constexpr int palette_index(QRgb colour) {
  for (int i = 0; i < 16; ++i)
    if (standard_palette[i] == (colour & 0xffffff)) return i;
  return -1;
}

// Evaluated while compiling: bitmap() shifts the index into a nibble with no test for -1, so a new
// kind's colour must be one of the sixteen.
constexpr bool every_kind_in_palette() {
  for (const CellKind& kind : cell_table)
    if (palette_index(kind.colour) < 0) return false;
  return true;
}
static_assert(every_kind_in_palette(),
              "cell_kinds.tsv: a cell colour outside the standard sixteen cannot be written");

void put16(QByteArray& out, int at, quint16 value) {
  qToLittleEndian(value, out.data() + at);
}
void put32(QByteArray& out, int at, quint32 value) {
  qToLittleEndian(value, out.data() + at);
}

QString cell_name(QPoint cell) {
  return QStringLiteral("(%1, %2)").arg(cell.x()).arg(cell.y());
}

// The first few cells by name, and how many more there are.
QString cell_list(const std::vector<QPoint>& cells) {
  constexpr std::size_t named = 6;
  QStringList names;
  for (std::size_t i = 0; i < cells.size() && i < named; ++i) names << cell_name(cells[i]);
  QString list = names.join(QStringLiteral(", "));
  if (cells.size() > named) list += say(Text::editor_and_more).arg(cells.size() - named);
  return list;
}

// Columns are the outer loop: (0, 39) is visited before (1, 0). level_warnings() relies on this to
// tell which player and which objects come first.
template <typename Visit>
void scan(Visit visit) {
  for (int column = 0; column < columns; ++column)
    for (int row = 0; row < rows; ++row) visit(QPoint(column, row));
}

}  // namespace

LevelBoard LevelBoard::new_board() {
  LevelBoard board;
  scan([&board](QPoint cell) {
    const bool border =
        cell.x() == 0 || cell.y() == 0 || cell.x() == columns - 1 || cell.y() == rows - 1;
    board.set(cell, border ? wall : earth);
  });
  board.set(QPoint(1, 1), player);
  return board;
}

LevelBoard LevelBoard::from_picture(const QImage& picture) {
  LevelBoard board;
  scan([&](QPoint cell) {
    // Beyond the edges of a picture smaller than the board the colour is taken as opaque black,
    // since pixel() needs a valid position. Pixels past the board are not looked at.
    const QRgb colour = picture.valid(cell) ? picture.pixel(cell) : 0xff000000;
    board.set(cell, decode_colour(colour));
  });
  return board;
}

QByteArray LevelBoard::bitmap() const {
  // Rows of a BMP are padded to a multiple of four bytes: 60 pixels are 240 bits, (240 + 31) / 32
  // * 4 = 32 bytes, of which 30 carry pixels. With 40 rows that makes 1280 bytes.
  constexpr int row_bytes = (columns * 4 + 31) / 32 * 4;
  constexpr int pixel_bytes = row_bytes * rows;
  // File header, info header and sixteen palette entries of four bytes: 118, so the whole file has
  // 1398 bytes.
  constexpr int offset = 14 + 40 + 16 * 4;
  // The zero fill matters: fields not written below, compression among them, must be 0, and the
  // pixels are added with OR.
  QByteArray out(offset + pixel_bytes, '\0');
  out[0] = 'B';
  out[1] = 'M';
  put32(out, 2, offset + pixel_bytes);
  put32(out, 10, offset);
  put32(out, 14, 40);
  put32(out, 18, columns);
  put32(out, 22, rows);
  put16(out, 26, 1);
  put16(out, 28, 4);
  put32(out, 34, pixel_bytes);
  put32(out, 38, 2835);  // 72 dots an inch
  put32(out, 42, 2835);
  put32(out, 46, 16);
  for (int i = 0; i < 16; ++i) {
    const QRgb colour = standard_palette[i];
    out[54 + i * 4] = static_cast<char>(qBlue(colour));
    out[54 + i * 4 + 1] = static_cast<char>(qGreen(colour));
    out[54 + i * 4 + 2] = static_cast<char>(qRed(colour));
  }
  // Bottom-up: the last row comes first; the left pixel of a pair sits in
  // the high nibble.
  for (int row = 0; row < rows; ++row) {
    char* line = out.data() + offset + (rows - 1 - row) * row_bytes;
    for (int column = 0; column < columns; ++column) {
      const int index = palette_index(kind_of(at(QPoint(column, row))).colour);
      // Indices 9 and 2 in columns 0 and 1 make the byte 0x92.
      line[column / 2] = static_cast<char>(line[column / 2] | (index << (column % 2 ? 0 : 4)));
    }
  }
  return out;
}

LevelCounts count_cells(const LevelBoard& board) {
  LevelCounts counts;
  scan([&](QPoint cell) {
    switch (board.at(cell)) {
      case diamond:
        ++counts.diamonds;
        break;
      case yellow_enemy:
        ++counts.yellow_enemies;
        break;
      case olive_enemy:
        ++counts.olive_enemies;
        break;
      case bomb_box:
        ++counts.bomb_boxes;
        break;
      case extra_life:
        ++counts.extra_lives;
        break;
      case player:
        ++counts.players;
        break;
      default:
        break;
    }
  });
  return counts;
}

std::vector<LevelWarning> level_warnings(const LevelBoard& board) {
  std::vector<LevelWarning> warnings;
  std::vector<QPoint> players, openings;
  std::array<std::vector<QPoint>, cell_kinds> objects;
  scan([&](QPoint cell) {
    const Cell code = board.at(cell);
    if (code == player) players.push_back(cell);
    const bool border =
        cell.x() == 0 || cell.y() == 0 || cell.x() == columns - 1 || cell.y() == rows - 1;
    // A player on the outer ring is listed both as a player and as an opening.
    if (border && code != wall) openings.push_back(cell);
    if (kind_of(code).objects != CellObjects::none) objects[code].push_back(cell);
  });
  if (players.empty())
    warnings.push_back({LevelWarning::no_player, say(Text::editor_no_player), {QPoint(1, 1)}});
  if (players.size() > 1) {
    // With players on (5, 2) and (3, 30), the scan meets (3, 30) first, so that one counts and (5,
    // 2) is listed as ignored.
    std::vector<QPoint> ignored(players.begin() + 1, players.end());
    warnings.push_back({LevelWarning::several_players,
                        say(Text::editor_several_players)
                            .arg(players.size())
                            .arg(cell_name(players.front()), cell_list(ignored)),
                        ignored});
  }
  const LevelCounts counts = count_cells(board);
  if (counts.diamonds == 0 && counts.yellow_enemies == 0 && counts.olive_enemies == 0)
    warnings.push_back({LevelWarning::won_at_once, say(Text::editor_won_at_once), {}});
  if (!openings.empty())
    warnings.push_back({LevelWarning::open_border,
                        say(Text::editor_open_border).arg(cell_list(openings)), openings});
  for (const CellKind& kind : cell_table) {
    const std::vector<QPoint>& cells = objects[kind.code];
    if (static_cast<int>(cells.size()) <= table_capacity) continue;
    // The first table_capacity cells in scan order fit the table; only the ones after them are
    // reported.
    std::vector<QPoint> still(cells.begin() + table_capacity, cells.end());
    warnings.push_back({LevelWarning::objects_left_still,
                        say(Text::editor_objects_still)
                            .arg(table_capacity)
                            .arg(kind_text(kind.code), cell_list(still)),
                        still});
  }
  return warnings;
}

std::vector<QPoint> line_cells(QPoint from, QPoint to) {
  // Bresenham's line: every cell once, from one end to the other.
  std::vector<QPoint> cells;
  const int dx = std::abs(to.x() - from.x()), dy = -std::abs(to.y() - from.y());
  const int sx = from.x() < to.x() ? 1 : -1, sy = from.y() < to.y() ? 1 : -1;
  // dy is kept negative, so one error term decides both steps, and both tests below use its value
  // from before either step. From (0, 0) to (3, 1) it starts at 3 - 1 = 2 and gives (0, 0), (1,
  // 0), (2, 1), (3, 1). Equal ends give one cell.
  int error = dx + dy;
  QPoint at = from;
  for (;;) {
    cells.push_back(at);
    if (at == to) break;
    const int twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      at.rx() += sx;
    }
    if (twice <= dx) {
      error += dx;
      at.ry() += sy;
    }
  }
  return cells;
}

std::vector<QPoint> rectangle_cells(QPoint from, QPoint to, bool filled) {
  std::vector<QPoint> cells;
  const int left = std::min(from.x(), to.x()), right = std::max(from.x(), to.x());
  const int top = std::min(from.y(), to.y()), bottom = std::max(from.y(), to.y());
  for (int column = left; column <= right; ++column)
    for (int row = top; row <= bottom; ++row)
      if (filled || column == left || column == right || row == top || row == bottom)
        cells.emplace_back(column, row);
  return cells;
}

std::vector<QPoint> flood_cells(const LevelBoard& board, QPoint start) {
  std::vector<QPoint> cells;
  if (!LevelBoard::on_board(start)) return cells;
  const Cell kind = board.at(start);
  std::array<bool, columns * rows> seen{};
  std::vector<QPoint> todo{start};
  seen[start.x() * rows + start.y()] = true;
  while (!todo.empty()) {
    const QPoint at = todo.back();
    todo.pop_back();
    cells.push_back(at);
    for (const QPoint step : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
      const QPoint next = at + step;
      if (!LevelBoard::on_board(next) || board.at(next) != kind) continue;
      bool& was = seen[next.x() * rows + next.y()];
      if (was) continue;
      was = true;
      todo.push_back(next);
    }
  }
  return cells;
}

}  // namespace delvaro::editor
