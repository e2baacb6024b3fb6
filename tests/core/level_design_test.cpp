// Checks of the twenty built-in levels as they are kept in assets/levels/:
// every map matches its row of the level table (assets/levels/table.tsv,
// which the designer's check reads too), is closed by walls and says
// how it is meant to be solved, and its picture says the same as its map.
// That each level can be won is proven by playing its recorded solution
// (delvaro-replay, run by the test command).

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "world/cells.h"
#include "world/embedded_assets.h"

namespace {

// Maps and pictures alike must have exactly 60 columns and 40 rows. The tests assert the map size
// and decode_bmp refuses a picture of another size, so the loops over cells can use these two
// numbers as bounds.
constexpr int width = 60;
constexpr int height = 40;
// Every map character of the kind table.
const std::string known_cells = [] {
  // Gathered from the game's own kind table, so a kind added there is accepted in maps without a
  // change here.
  std::string chars;
  for (const delvaro::CellKind& kind : delvaro::cell_table) chars += kind.map_char;
  return chars;
}();

using Map = std::vector<std::string>;
using Cell = std::pair<int, int>;  // column, row
using CellSet = std::set<Cell>;

// A level's row of the level table (assets/levels/table.tsv).
struct LevelRow {
  int level;
  // Counted from zero at the top left, since it is compared with the indices at which 'P' stands
  // in the map.
  Cell start;
  // How many of each cell the map holds, by its map character.
  std::vector<std::pair<char, int>> counts;
};

// The keys also decide which columns the level table must have: one for each of these eleven
// characters, in any order. 'P' is left out because the start columns already fix where the single
// player stands.
const std::map<char, std::string> count_names = {
    {'*', "diamonds"}, {'Y', "yellow enemies"}, {'O', "olive enemies"}, {'o', "stones"},
    {'b', "bombs"},    {'B', "bomb boxes"},     {'L', "extra lives"},   {'%', "bricks"},
    {'#', "walls"},    {':', "earth"},          {'.', "empty"}};

struct LevelTable {
  // When this is set, rows is empty, so no map or picture test is created and the LevelTable test
  // is the one that reports the text.
  std::string error;  // what is wrong with the file, or nothing
  std::vector<LevelRow> rows;
};

// Reads the level table: lines starting with '#' are notes, then a header
// naming the columns (level, start_column, start_row and one column per
// counted cell, by its map character), then one line per level.
LevelTable read_level_table() {
  const std::string path = std::string(DELVARO_SOURCE_DIR) + "/assets/levels/table.tsv";
  std::ifstream in(path);
  if (!in) return {"cannot read " + path, {}};
  LevelTable table;
  std::vector<char> cells;
  bool header_read = false;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    // A file with Windows line ends leaves '\r' on the last field, which would turn a
    // one-character column name into two characters and a count into something that is not a
    // number.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // The line number still goes up for skipped lines, so the place named in an error is the line
    // as an editor shows it. The cell '#' can be a column name all the same, as the header line
    // itself starts with "level".
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> fields;
    std::istringstream split(line);
    // An empty field between two tabs is kept, but a tab at the very end adds no field. A level's
    // line whose last count is empty is therefore refused for its number of fields.
    for (std::string field; std::getline(split, field, '\t');) fields.push_back(field);
    const std::string where = path + ":" + std::to_string(number) + ": ";
    if (!header_read) {
      header_read = true;
      if (fields.size() < 3 || fields[0] != "level" || fields[1] != "start_column" ||
          fields[2] != "start_row")
        return {where + "the header must begin level, start_column, start_row", {}};
      for (std::size_t i = 3; i < fields.size(); ++i) {
        if (fields[i].size() != 1 || !count_names.count(fields[i][0]))
          return {where + "'" + fields[i] + "' is not a counted map cell", {}};
        cells.push_back(fields[i][0]);
      }
      // Both sizes are needed. With '*' named twice and 'Y' forgotten there are eleven columns but
      // ten different ones; with all eleven named and '*' repeated there are eleven different ones
      // but twelve columns.
      if (std::set<char>(cells.begin(), cells.end()).size() != count_names.size() ||
          cells.size() != count_names.size())
        return {where + "the header must name every counted cell once", {}};
      continue;
    }
    // Checked before the values are used by index below: three leading fields and eleven counts
    // make 14.
    if (fields.size() != 3 + cells.size())
      return {where + "each level's line must have " + std::to_string(3 + cells.size()) + " fields",
              {}};
    std::vector<int> values;
    for (const std::string& field : fields) {
      // stoi stops quietly at the first character that is no digit: "12x" gives 12 with used at 2,
      // and comparing that with the length 3 refuses it. Text without a number, or a number too
      // large for int, throws and ends in the same error.
      std::size_t used = 0;
      int value = -1;
      try {
        value = std::stoi(field, &used);
      } catch (const std::exception&) {
        used = 0;
      }
      if (field.empty() || used != field.size() || value < 0)
        return {where + "'" + field + "' is not a count", {}};
      values.push_back(value);
    }
    LevelRow row{values[0], {values[1], values[2]}, {}};
    // The header's order links each value to its cell, so the columns may be moved about freely as
    // long as the counts move with them.
    for (std::size_t i = 0; i < cells.size(); ++i) row.counts.push_back({cells[i], values[3 + i]});
    table.rows.push_back(row);
  }
  // Reached with no header when the file is empty or holds notes alone. A header without levels is
  // no error here; the LevelTable test finds the missing rows.
  if (!header_read) return {path + ": no header", {}};
  return table;
}

const LevelTable& level_table() {
  // Read once, on first use, and shared by the creation of the parameterized tests and by the
  // LevelTable test, so both see the same rows and the same error.
  static const LevelTable table = read_level_table();
  return table;
}

std::string level_path(int level, const char* extension) {
  return std::string(DELVARO_SOURCE_DIR) + "/assets/levels/level" + std::to_string(level) +
         extension;
}

// The map lines of a level file; the lines starting with ';' describe the level.
Map read_map_lines(int level, std::vector<std::string>* notes = nullptr) {
  std::ifstream in(level_path(level, ".txt"));
  Map lines;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // An empty line is not skipped but counts as a map row, so a stray blank line makes the map 41
    // rows high and fails the size check.
    if (!line.empty() && line[0] == ';') {
      if (notes) notes->push_back(line);
      continue;
    }
    lines.push_back(line);
  }
  return lines;
}

// Names a level in test output instead of dumping its bytes.
void PrintTo(const LevelRow& row, std::ostream* out) {
  *out << "level " << row.level;
}

std::string cells_text(const std::vector<Cell>& cells) {
  std::ostringstream out;
  for (const Cell& c : cells) out << " (" << c.first << ", " << c.second << ")";
  return out.str();
}

// --- level pictures -------------------------------------------------------

struct Picture {
  // Empty when the picture was read; cells is filled in that case alone.
  std::string error;
  Map cells;
};

// Reads a little-endian number by starting at its last, highest byte: the bytes 0x36 0x04 give 4,
// then 4 * 256 + 54 = 1078. It does no bounds check, so the caller must know that at + bytes lies
// within the data.
std::uint32_t le(const std::vector<unsigned char>& b, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | b[at + i];
  return v;
}

// The colour must match exactly: (254, 0, 0) is '?', not a wall. This list is separate from the
// kind table, so a new kind needs its colour added here before its picture can match its map.
char cell_of_colour(int r, int g, int b) {
  static const std::map<std::array<int, 3>, char> table = {
      {{0, 0, 0}, '.'},     {{0, 255, 0}, 'P'},     {{128, 0, 0}, ':'},     {{255, 255, 0}, 'Y'},
      {{128, 128, 0}, 'O'}, {{128, 128, 128}, 'o'}, {{0, 128, 128}, 'b'},   {{0, 0, 255}, '*'},
      {{255, 0, 0}, '#'},   {{255, 0, 255}, '%'},   {{192, 192, 192}, 'B'}, {{255, 255, 255}, 'L'}};
  auto it = table.find({r, g, b});
  return it == table.end() ? '?' : it->second;
}

// Reads an uncompressed 4-bit (palette) or 24-bit bitmap into cell characters;
// a colour outside the cell table shows as '?'.
Picture decode_bmp(const std::vector<unsigned char>& b) {
  Picture p;
  // 54 bytes are the file header (14) and the usual info header (40), which covers every fixed
  // field read below.
  if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') return {"not a bitmap file", {}};
  std::uint32_t offset = le(b, 10, 4);
  std::uint32_t header = le(b, 14, 4);
  int w = static_cast<std::int32_t>(le(b, 18, 4));
  int h = static_cast<std::int32_t>(le(b, 22, 4));
  int bits = static_cast<int>(le(b, 28, 2));
  std::uint32_t compression = le(b, 30, 4);
  if (compression != 0) return {"compressed bitmap", {}};
  // A positive height means that the lowest row is stored first, a negative one that the top row
  // is. The sign has to be noted before abs drops it.
  bool bottom_up = h > 0;
  h = std::abs(h);
  if (w != width || h != height) return {"size " + std::to_string(w) + "x" + std::to_string(h), {}};
  // Rows are padded to a multiple of four bytes. At 4 bits, 60 pixels are 240 bits, (240 + 31) /
  // 32 = 8 words, so 32 bytes with two of padding; at 24 bits they fill 180 bytes exactly.
  std::size_t row_bytes = ((static_cast<std::size_t>(w) * bits + 31) / 32) * 4;
  if (offset + row_bytes * h > b.size()) return {"pixel data cut short", {}};
  std::vector<std::array<int, 3>> palette;
  if (bits == 4) {
    std::uint32_t used = le(b, 46, 4);
    // Zero stands for the full palette of a 4-bit picture.
    if (used == 0) used = 16;
    std::size_t at = 14 + header;
    // The palette lies between the headers and the pixels. With a 40-byte info header and 16
    // colours it takes bytes 54 to 117, so the pixels can start at 118 at the earliest.
    if (at + used * 4 > offset) return {"palette cut short", {}};
    for (std::uint32_t i = 0; i < used; ++i)
      palette.push_back({b[at + i * 4 + 2], b[at + i * 4 + 1], b[at + i * 4]});
  } else if (bits != 24) {
    return {"unsupported bit depth " + std::to_string(bits), {}};
  }
  p.cells.assign(h, std::string(w, '?'));
  for (int row = 0; row < h; ++row) {
    // In a bottom-up picture the top row is the last one stored: row 0 is found 39 rows after
    // offset.
    std::size_t line = offset + row_bytes * (bottom_up ? h - 1 - row : row);
    for (int x = 0; x < w; ++x) {
      int r, g, bl;
      if (bits == 4) {
        unsigned char byte = b[line + x / 2];
        // The left pixel of each pair is in the high half of the byte: 0x1C holds colour 1 for an
        // even x and colour 12 for the x after it. An index beyond the palette leaves the '?' from
        // the initial fill.
        std::size_t index = (x % 2 == 0) ? (byte >> 4) : (byte & 15);
        if (index >= palette.size()) continue;
        r = palette[index][0];
        g = palette[index][1];
        bl = palette[index][2];
      } else {
        bl = b[line + x * 3];
        g = b[line + x * 3 + 1];
        r = b[line + x * 3 + 2];
      }
      p.cells[row][x] = cell_of_colour(r, g, bl);
    }
  }
  return p;
}

std::vector<unsigned char> read_bytes(const std::string& path) {
  // Opened as binary so that no byte is translated as a line end. A file that cannot be opened
  // gives an empty vector, which the picture test reports as missing.
  std::ifstream in(path, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

// --- the built-in levels ----------------------------------------------------

class BuiltInLevel : public testing::TestWithParam<LevelRow> {};

TEST_P(BuiltInLevel, MapMatchesItsRowOfTheLevelTable) {
  const LevelRow& row = GetParam();
  std::vector<std::string> notes;
  Map map = read_map_lines(row.level, &notes);
  EXPECT_FALSE(notes.empty()) << "the level file should say how the level is meant to be solved";
  // The sizes are asserted, not merely expected, because the later loops index the map by height
  // and width and must not run on a shorter one.
  ASSERT_EQ(map.size(), static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    ASSERT_EQ(map[y].size(), static_cast<std::size_t>(width)) << "line " << y;
    for (int x = 0; x < width; ++x)
      ASSERT_NE(known_cells.find(map[y][x]), std::string::npos)
          << "unknown cell '" << map[y][x] << "' at (" << x << ", " << y << ")";
  }
  for (const auto& [cell, count] : row.counts) {
    int n = 0;
    for (const std::string& line : map) n += std::count(line.begin(), line.end(), cell);
    EXPECT_EQ(n, count) << count_names.at(cell);
  }
  // All players are collected before the check, so a map with two of them fails with both places
  // listed.
  std::vector<Cell> players;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (map[y][x] == 'P') players.push_back({x, y});
  ASSERT_EQ(players.size(), 1u) << "players at" << cells_text(players);
  EXPECT_EQ(players[0], row.start);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (x == 0 || y == 0 || x == width - 1 || y == height - 1) {
        EXPECT_EQ(map[y][x], '#') << "the outer ring is open at (" << x << ", " << y << ")";
      }
}

TEST_P(BuiltInLevel, PictureSaysTheSameAsTheMap) {
  const LevelRow& row = GetParam();
  Map map = read_map_lines(row.level);
  std::vector<unsigned char> bytes = read_bytes(level_path(row.level, ".bmp"));
  ASSERT_FALSE(bytes.empty()) << "missing " << level_path(row.level, ".bmp")
                              << "; run tools/levels/make_level_bmps.py";
  Picture picture = decode_bmp(bytes);
  ASSERT_TRUE(picture.error.empty()) << picture.error;
  for (int y = 0; y < height; ++y)
    EXPECT_EQ(picture.cells[y], map[y])
        << "row " << y << " differs; run tools/levels/make_level_bmps.py";
}

// Comparing whole lists catches a missing, extra or misplaced level alike. It is also where a
// table that could not be read becomes a failure.
TEST(LevelTable, HoldsEachBuiltInLevelOnceInOrder) {
  const LevelTable& table = level_table();
  ASSERT_TRUE(table.error.empty()) << table.error;
  std::vector<int> levels;
  for (const LevelRow& row : table.rows) levels.push_back(row.level);
  std::vector<int> expected(delvaro::built_in_level_count);
  for (int i = 0; i < delvaro::built_in_level_count; ++i) expected[i] = i + 1;
  EXPECT_EQ(levels, expected);
}

INSTANTIATE_TEST_SUITE_P(Levels, BuiltInLevel, testing::ValuesIn(level_table().rows),
                         [](const testing::TestParamInfo<LevelRow>& param_info) {
                           // Test names within a suite must differ, which the level number ensures
                           // as long as the table lists each level once.
                           return "Level" + std::to_string(param_info.param.level);
                         });

}  // namespace
