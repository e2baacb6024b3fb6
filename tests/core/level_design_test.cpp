// Checks of the twenty built-in levels as they are kept in assets/levels/:
// every map matches its row of the level table, is closed by walls, can be
// finished (each diamond reachable, each enemy killable), and its picture
// says the same as its map.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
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

Map map_from(std::initializer_list<const char*> lines) {
  return Map(lines.begin(), lines.end());
}

int map_width(const Map& map) {
  return map.empty() ? 0 : static_cast<int>(map[0].size());
}

bool inside(const Map& map, int x, int y) {
  return y >= 0 && y < static_cast<int>(map.size()) && x >= 0 && x < map_width(map);
}

bool walkable(char c) {  // the player walks, digs or collects these
  return c == '.' || c == ':' || c == '*' || c == 'L' || c == 'B';
}
bool enemy(char c) {
  return c == 'Y' || c == 'O';
}
bool droppable(char c) {
  return c == 'o' || c == '*' || c == 'b';
}
bool blastable(char c) {
  return c == 'o' || c == 'b' || c == '%';
}

const int step_x[4] = {1, -1, 0, 0};
const int step_y[4] = {0, 0, 1, -1};

template <typename Passable>
CellSet flood(const Map& map, const std::vector<Cell>& starts, Passable passable) {
  CellSet seen(starts.begin(), starts.end());
  std::vector<Cell> todo(starts.begin(), starts.end());
  while (!todo.empty()) {
    auto [x, y] = todo.back();
    todo.pop_back();
    for (int d = 0; d < 4; ++d) {
      int nx = x + step_x[d], ny = y + step_y[d];
      if (inside(map, nx, ny) && !seen.count({nx, ny}) && passable(map[ny][nx])) {
        seen.insert({nx, ny});
        todo.push_back({nx, ny});
      }
    }
  }
  return seen;
}

Cell find_player(const Map& map) {
  for (int y = 0; y < static_cast<int>(map.size()); ++y)
    for (int x = 0; x < map_width(map); ++x)
      if (map[y][x] == 'P') return {x, y};
  return {-1, -1};
}

// Names a level in test output instead of dumping its bytes.
void PrintTo(const LevelRow& row, std::ostream* out) { *out << "level " << row.level; }

struct Reach {
  CellSet cells;
  int bombs_left;
};

// Where the player gets by digging, walking and collecting, and by blowing a
// way through stone, bomb and brick cells with the bombs in hand. A bomb laid
// beside the ground already reached clears one more layer of such cells, so a
// barrier costs one bomb per cell of its thickness. The cheapest diamond or
// bomb box still out of reach is opened first; a bomb box adds five bombs once
// reached. Stones, bombs and enemies are never walked through otherwise: a
// stone can be pushed only into an empty cell beyond it, which the player
// cannot count on, and stepping onto an enemy costs a life. Stones that would
// drop into a blown hole are not modelled.
Reach reach_with_bombs(Map map, int bombs) {
  const Cell start = find_player(map);
  CellSet counted_boxes;
  while (true) {
    CellSet reach = flood(map, {start}, walkable);
    for (const Cell& c : reach)
      if (map[c.second][c.first] == 'B' && counted_boxes.insert(c).second) bombs += 5;
    CellSet targets;
    for (int y = 0; y < static_cast<int>(map.size()); ++y)
      for (int x = 0; x < map_width(map); ++x)
        if ((map[y][x] == '*' || map[y][x] == 'B') && !reach.count({x, y})) targets.insert({x, y});
    if (targets.empty() || bombs <= 0) return {reach, bombs};

    std::map<Cell, int> cost;
    std::map<Cell, Cell> parent;
    std::deque<Cell> queue;
    for (const Cell& c : reach) {
      cost[c] = 0;
      queue.push_back(c);
    }
    Cell found{-1, -1};
    while (!queue.empty()) {
      Cell c = queue.front();
      queue.pop_front();
      if (targets.count(c)) {
        found = c;
        break;
      }
      for (int d = 0; d < 4; ++d) {
        int nx = c.first + step_x[d], ny = c.second + step_y[d];
        if (!inside(map, nx, ny)) continue;
        char k = map[ny][nx];
        int step;
        if (walkable(k))
          step = 0;
        else if (blastable(k))
          step = 1;
        else
          continue;
        int next = cost[c] + step;
        auto it = cost.find({nx, ny});
        if (it == cost.end() || next < it->second) {
          cost[{nx, ny}] = next;
          parent[{nx, ny}] = c;
          if (step == 0)
            queue.push_front({nx, ny});
          else
            queue.push_back({nx, ny});
        }
      }
    }
    if (found.first < 0 || cost[found] > bombs) return {reach, bombs};
    bombs -= cost[found];
    for (Cell c = found; parent.count(c); c = parent[c])
      if (blastable(map[c.second][c.first])) map[c.second][c.first] = '.';
  }
}

// A stone, diamond or bomb higher up in the same column that the player can
// set going so that it is still moving when it reaches (x, y): the cells in
// between are empty or can be dug, snapped or collected away, and at least
// one of them lies right under the object (an object resting on something
// never crushes it). A stone keeps falling through a column of enemies,
// crushing one after the other.
bool drop_reaches(const Map& map, const CellSet& reach, int x, int y) {
  bool gap = false;
  for (int row = y - 1; row > 0; --row) {
    char c = map[row][x];
    bool reached = reach.count({x, row}) > 0;
    if (c == '*' && !gap && reached) {
      gap = true;  // a diamond lying there is collected and the cell opens
    } else if (droppable(c)) {
      return gap;
    } else if (c == '.' || (walkable(c) && reached)) {
      gap = true;
    } else if (enemy(c)) {
      gap = false;
    } else {
      return false;
    }
  }
  return false;
}

// An enemy can be killed when something can be dropped onto the ground it
// walks on (its own cell and the empty cells joined to it), or when the player
// has bombs and can get next to that ground: a bomb laid in a short shaft dug
// beside the enemy falls, lands and blows the 3 x 3 block around it. The check
// does not count ammunition; each enemy only needs one way to die.
bool killable(const Map& map, const CellSet& reach, int bombs, int x, int y) {
  CellSet ground = flood(map, {{x, y}}, [](char c) { return c == '.' || enemy(c); });
  for (const Cell& g : ground) {
    if (drop_reaches(map, reach, g.first, g.second)) return true;
    if (bombs > 0)
      for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
          if (reach.count({g.first + dx, g.second + dy})) return true;
  }
  return false;
}

struct Finishability {
  std::vector<Cell> unreachable_diamonds;
  std::vector<Cell> unkillable_enemies;
};

// bombs_in_hand: what the player is sure to carry into the level. A new game
// starts in level 1 with five; any later level may be entered with none.
Finishability check_finishable(const Map& map, int bombs_in_hand) {
  Reach reach = reach_with_bombs(map, bombs_in_hand);
  Finishability result;
  for (int y = 0; y < static_cast<int>(map.size()); ++y)
    for (int x = 0; x < map_width(map); ++x) {
      char c = map[y][x];
      if (c == '*' && !reach.cells.count({x, y})) result.unreachable_diamonds.push_back({x, y});
      if (enemy(c) && !killable(map, reach.cells, reach.bombs_left, x, y))
        result.unkillable_enemies.push_back({x, y});
    }
  return result;
}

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

TEST_P(BuiltInLevel, EveryDiamondCanBeReachedAndEveryEnemyKilled) {
  const LevelRow& row = GetParam();
  Map map = read_map_lines(row.level);
  ASSERT_EQ(map.size(), static_cast<std::size_t>(height));
  Finishability f = check_finishable(map, row.level == 1 ? 5 : 0);
  EXPECT_TRUE(f.unreachable_diamonds.empty())
      << "diamonds out of reach:" << cells_text(f.unreachable_diamonds);
  EXPECT_TRUE(f.unkillable_enemies.empty())
      << "enemies nothing can kill:" << cells_text(f.unkillable_enemies);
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

// --- the finishability check itself ----------------------------------------

TEST(FinishabilityCheck, DiamondBehindWallsIsReportedUnreachable) {
  Map sealed = map_from({
      "##########",
      "#P:::###:#",
      "#::::#*#:#",
      "#::::###:#",
      "##########",
  });
  // Walls stand up to bombs too, so five in hand do not help.
  EXPECT_EQ(check_finishable(sealed, 5).unreachable_diamonds, (std::vector<Cell>{{6, 2}}));

  Map open = sealed;
  open[2][5] = ':';  // earth instead of the wall beside it lets the player dig in
  EXPECT_TRUE(check_finishable(open, 0).unreachable_diamonds.empty());
}

TEST(FinishabilityCheck, EnemyWithNothingOverItAndNoBombsIsReportedUnkillable) {
  Map sealed = map_from({
      "##########",
      "#P:::::::#",
      "#::#:#:::#",
      "#::#Y#:::#",
      "##########",
  });
  EXPECT_EQ(check_finishable(sealed, 0).unkillable_enemies, (std::vector<Cell>{{4, 3}}));

  Map with_bombs = sealed;
  with_bombs[1][8] = 'B';  // a bomb box lets the player blast it
  EXPECT_TRUE(check_finishable(with_bombs, 0).unkillable_enemies.empty());

  Map with_stone = sealed;
  with_stone[1][4] = 'o';  // a stone two cells up ...
  with_stone[2][3] = ':';  // ... over earth the player can snap from the side
  EXPECT_TRUE(check_finishable(with_stone, 0).unkillable_enemies.empty());

  Map resting = sealed;
  resting[2][4] = 'o';  // a stone lying right on it never gets moving
  EXPECT_EQ(check_finishable(resting, 0).unkillable_enemies, (std::vector<Cell>{{4, 3}}));
}

TEST(FinishabilityCheck, BombsInHandOpenAWayThroughStoneButNotThroughWall) {
  Map map = map_from({
      "##########",
      "#P::o:*::#",
      "#:::o::::#",
      "##########",
  });
  EXPECT_EQ(check_finishable(map, 0).unreachable_diamonds, (std::vector<Cell>{{6, 1}}));
  EXPECT_TRUE(check_finishable(map, 1).unreachable_diamonds.empty());
  map[1][4] = '#';
  map[2][4] = '#';
  EXPECT_EQ(check_finishable(map, 5).unreachable_diamonds, (std::vector<Cell>{{6, 1}}));
}

}  // namespace
