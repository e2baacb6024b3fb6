// Checks of the twenty built-in levels as they are kept in assets/levels/:
// every map matches its row of the level table, is closed by walls and says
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
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int width = 60;
constexpr int height = 40;
const std::string known_cells = ".P:YOob*#%BL";

using Map = std::vector<std::string>;
using Cell = std::pair<int, int>;  // column, row
using CellSet = std::set<Cell>;

struct LevelRow {
  int level;
  Cell start;
  // diamonds, yellow, olive, stones, bombs, bomb boxes, extra lives, bricks,
  // walls, earth, empty
  std::array<int, 11> counts;
};

const char counted_cells[11] = {'*', 'Y', 'O', 'o', 'b', 'B', 'L', '%', '#', ':', '.'};
const char* const count_names[11] = {"diamonds", "yellow enemies", "olive enemies", "stones",
                                     "bombs",    "bomb boxes",     "extra lives",   "bricks",
                                     "walls",    "earth",          "empty"};

const LevelRow level_rows[] = {
    {1, {14, 3}, {25, 5, 12, 267, 9, 1, 0, 2, 309, 1743, 26}},
    {2, {7, 4}, {17, 21, 24, 413, 8, 1, 1, 0, 196, 1718, 0}},
    {3, {31, 4}, {24, 37, 32, 52, 14, 0, 0, 0, 196, 1743, 301}},
    {4, {14, 3}, {18, 9, 7, 261, 11, 1, 0, 10, 338, 1728, 16}},
    {5, {5, 2}, {27, 12, 9, 259, 11, 0, 1, 15, 360, 1634, 71}},
    {6, {5, 2}, {33, 13, 0, 260, 0, 0, 0, 0, 289, 1804, 0}},
    {7, {8, 4}, {36, 29, 21, 266, 27, 1, 0, 3, 265, 1650, 101}},
    {8, {25, 12}, {32, 11, 19, 252, 19, 0, 1, 24, 353, 1550, 138}},
    {9, {1, 10}, {109, 16, 56, 106, 0, 2, 0, 0, 222, 1879, 9}},
    {10, {48, 37}, {27, 25, 12, 227, 12, 1, 1, 5, 334, 1689, 66}},
    {11, {4, 4}, {22, 32, 44, 186, 0, 0, 0, 0, 196, 1696, 223}},
    {12, {29, 3}, {37, 32, 32, 94, 10, 0, 0, 10, 811, 981, 392}},
    {13, {48, 6}, {20, 10, 0, 280, 14, 0, 0, 20, 328, 1575, 152}},
    {14, {20, 12}, {25, 34, 18, 159, 23, 1, 1, 0, 196, 1942, 0}},
    {15, {53, 3}, {18, 12, 13, 76, 9, 1, 1, 1, 595, 1616, 57}},
    {16, {3, 4}, {36, 23, 23, 252, 41, 1, 1, 38, 326, 1559, 99}},
    {17, {55, 3}, {35, 92, 10, 280, 8, 1, 0, 0, 258, 1710, 5}},
    {18, {28, 18}, {49, 6, 35, 312, 12, 1, 1, 0, 386, 1597, 0}},
    {19, {17, 8}, {28, 37, 8, 282, 5, 0, 0, 3, 393, 1643, 0}},
    {20, {56, 3}, {25, 21, 0, 145, 16, 1, 0, 0, 774, 1415, 2}},
};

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
    if (!line.empty() && line[0] == ';') {
      if (notes) notes->push_back(line);
      continue;
    }
    lines.push_back(line);
  }
  return lines;
}

// Names a level in test output instead of dumping its bytes.
void PrintTo(const LevelRow& row, std::ostream* out) { *out << "level " << row.level; }

std::string cells_text(const std::vector<Cell>& cells) {
  std::ostringstream out;
  for (const Cell& c : cells) out << " (" << c.first << ", " << c.second << ")";
  return out.str();
}

// --- level pictures -------------------------------------------------------

struct Picture {
  std::string error;
  Map cells;
};

std::uint32_t le(const std::vector<unsigned char>& b, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | b[at + i];
  return v;
}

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
  if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') return {"not a bitmap file", {}};
  std::uint32_t offset = le(b, 10, 4);
  std::uint32_t header = le(b, 14, 4);
  int w = static_cast<std::int32_t>(le(b, 18, 4));
  int h = static_cast<std::int32_t>(le(b, 22, 4));
  int bits = static_cast<int>(le(b, 28, 2));
  std::uint32_t compression = le(b, 30, 4);
  if (compression != 0) return {"compressed bitmap", {}};
  bool bottom_up = h > 0;
  h = std::abs(h);
  if (w != width || h != height) return {"size " + std::to_string(w) + "x" + std::to_string(h), {}};
  std::size_t row_bytes = ((static_cast<std::size_t>(w) * bits + 31) / 32) * 4;
  if (offset + row_bytes * h > b.size()) return {"pixel data cut short", {}};
  std::vector<std::array<int, 3>> palette;
  if (bits == 4) {
    std::uint32_t used = le(b, 46, 4);
    if (used == 0) used = 16;
    std::size_t at = 14 + header;
    if (at + used * 4 > offset) return {"palette cut short", {}};
    for (std::uint32_t i = 0; i < used; ++i)
      palette.push_back({b[at + i * 4 + 2], b[at + i * 4 + 1], b[at + i * 4]});
  } else if (bits != 24) {
    return {"unsupported bit depth " + std::to_string(bits), {}};
  }
  p.cells.assign(h, std::string(w, '?'));
  for (int row = 0; row < h; ++row) {
    std::size_t line = offset + row_bytes * (bottom_up ? h - 1 - row : row);
    for (int x = 0; x < w; ++x) {
      int r, g, bl;
      if (bits == 4) {
        unsigned char byte = b[line + x / 2];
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
  ASSERT_EQ(map.size(), static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    ASSERT_EQ(map[y].size(), static_cast<std::size_t>(width)) << "line " << y;
    for (int x = 0; x < width; ++x)
      ASSERT_NE(known_cells.find(map[y][x]), std::string::npos)
          << "unknown cell '" << map[y][x] << "' at (" << x << ", " << y << ")";
  }
  for (int i = 0; i < 11; ++i) {
    int n = 0;
    for (const std::string& line : map) n += std::count(line.begin(), line.end(), counted_cells[i]);
    EXPECT_EQ(n, row.counts[i]) << count_names[i];
  }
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

INSTANTIATE_TEST_SUITE_P(Levels, BuiltInLevel, testing::ValuesIn(level_rows),
                         [](const testing::TestParamInfo<LevelRow>& info) {
                           return "Level" + std::to_string(info.param.level);
                         });

}  // namespace
