/*
 * Checks how diamonds, stones and bombs fall, roll, crush and explode. Tests of single decisions
 * call one pass alone, which leaves a queued blast in place to be looked at; the longer stories
 * run whole ticks through Timer1Timer. The falling flag decides much of the outcome: a resting
 * object spares the player or enemy below, while a moving one strikes. Flags are given as rows of
 * digits laid over the map. In these scenes an object moves at most one cell in a tick, so the
 * stories compare the board tick by tick.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "rules/passes.h"
#include "support/board_map.h"

namespace delvaro {
namespace {

using testing::Board;
using testing::board_map;
using testing::build_board;
using Map = std::vector<std::string>;

// Describes what differs between diamonds and stones, so one test can run over both. in_flames is
// the picture of an object that has just crushed an enemy, crushes_player the cause reported when
// it takes a life.
struct Kind {
  char symbol;
  FallingTable TForm1::*table;
  Flow (*pass)(TForm1&);
  QPoint sprite;
  QPoint in_flames;
  Cause crushes_player;
};

const Kind diamonds{'*',
                    &TForm1::diamond_table,
                    diamond_pass,
                    sprite::diamond,
                    sprite::diamond_in_flames,
                    Cause::diamond_fell_on_head};
const Kind stones{'o',           &TForm1::stone_table,    stone_pass,
                  sprite::stone, sprite::stone_in_flames, Cause::stone_fell_on_head};

// X marks the object under test, so a case written once serves both kinds.
std::string with_kind(std::string row, char symbol) {
  for (char& c : row)
    if (c == 'X') c = symbol;
  return row;
}

// A diamond or stone X at (2, 1) above the cell in question at (2, 2).
struct FallCase {
  char below;
  bool falling;
  Map after;          // rows 1 to 3
  int falling_after;  // the object's flag afterwards; -1: it has left its table
  bool crushes;       // drawn in flames where it lands
  bool sets_off;      // a blast queued at the cell below
  bool lands_on_head;
};

// Emptiness lets the object drop, ':' and '%' stop it and clear its flag, and stones, diamonds and
// walls make it roll right. Players and enemies hold up a resting object but are struck by a
// falling one, which stays above the player and moves into the enemy's cell. A resting object
// rolls off 'b' but lies still on 'B'; a falling one sets off either. 'L' holds a resting object
// and is replaced by a falling one.
const std::vector<FallCase> fall_cases = {
    {'.', false, {"#...#", "#.X.#", "#:::#"}, 1, false, false, false},
    {'.', true, {"#...#", "#.X.#", "#:::#"}, 1, false, false, false},
    {'P', false, {"#.X.#", "#.P.#", "#:::#"}, 0, false, false, false},
    {'P', true, {"#.X.#", "#.P.#", "#:::#"}, 1, false, false, true},
    {':', false, {"#.X.#", "#.:.#", "#:::#"}, 0, false, false, false},
    {':', true, {"#.X.#", "#.:.#", "#:::#"}, 0, false, false, false},
    {'%', false, {"#.X.#", "#.%.#", "#:::#"}, 0, false, false, false},
    {'%', true, {"#.X.#", "#.%.#", "#:::#"}, 0, false, false, false},
    {'Y', false, {"#.X.#", "#.Y.#", "#:::#"}, 0, false, false, false},
    {'Y', true, {"#...#", "#.X.#", "#:::#"}, 1, true, false, false},
    {'O', false, {"#.X.#", "#.O.#", "#:::#"}, 0, false, false, false},
    {'O', true, {"#...#", "#.X.#", "#:::#"}, 1, true, false, false},
    {'o', false, {"#..X#", "#.o.#", "#:::#"}, 1, false, false, false},
    {'o', true, {"#..X#", "#.o.#", "#:::#"}, 1, false, false, false},
    {'*', false, {"#..X#", "#.*.#", "#:::#"}, 1, false, false, false},
    {'*', true, {"#..X#", "#.*.#", "#:::#"}, 1, false, false, false},
    {'#', false, {"#..X#", "#.#.#", "#:::#"}, 1, false, false, false},
    {'#', true, {"#..X#", "#.#.#", "#:::#"}, 1, false, false, false},
    {'b', false, {"#..X#", "#.b.#", "#:::#"}, 1, false, false, false},
    {'b', true, {"#.X.#", "#.b.#", "#:::#"}, -1, false, true, false},
    {'B', false, {"#.X.#", "#.B.#", "#:::#"}, 0, false, false, false},
    {'B', true, {"#.X.#", "#.B.#", "#:::#"}, -1, false, true, false},
    {'L', false, {"#.X.#", "#.L.#", "#:::#"}, 0, false, false, false},
    {'L', true, {"#...#", "#.X.#", "#:::#"}, 1, false, false, false},
};

TEST(FallingObjects, DiamondsAndStonesFollowTheDecisionTableOfTheCellBelow) {
  for (const Kind& kind : {diamonds, stones}) {
    for (const FallCase& c : fall_cases) {
      SCOPED_TRACE(std::string("object ") + kind.symbol + " over '" + c.below + "', falling " +
                   (c.falling ? "1" : "0"));
      Board board;
      // A diamond and an olive enemy shut in by walls beside the board keep
      // the level going when the enemy below is crushed.
      const Map map = {"#####", with_kind("#.X.#", kind.symbol) + "##*#O",
                       std::string("#.") + c.below + ".#", "#:::#", "#####"};
      // The digit at column 2 of row 1 sets the flag of the object itself; an empty row leaves it
      // at rest.
      board.build(map, {"", c.falling ? "  1" : ""});
      TForm1::set_counter(board.f.Label4, 1);  // a life lost ends the game and freezes the board

      // The pass is called alone because a whole tick would also carry out the blast, and the
      // queue would be empty when checked.
      const Flow flow = kind.pass(board.f);

      EXPECT_EQ(flow, c.lands_on_head ? Flow::level_ended : Flow::go_on);
      Map expected = {"#####"};
      for (const std::string& row : c.after) expected.push_back(with_kind(row, kind.symbol));
      expected.push_back("#####");
      EXPECT_EQ(board.rows(5, 5), expected);

      FallingTable& table = board.f.*kind.table;
      // Works out where the object should now be. Row 1 is searched first, so with '*' over '*'
      // the one that rolled is found and not its support in row 2.
      int column = -1;
      int row = 1;
      for (; row <= 2 && column < 0; ++row)
        if (const auto found = expected[row].find(kind.symbol); found != std::string::npos)
          column = static_cast<int>(found);
      // Takes back the increment the loop makes after a hit: found in row 1, row has become 2 and
      // returns to 1.
      --row;
      const int slot = table.find(Board::at(column, row));
      // An object that set off a bomb still stands in its cell on the board but has left its
      // table, so its slot can no longer be found.
      if (c.falling_after == -1) {
        EXPECT_EQ(slot, SlotTable::none);
      } else {
        ASSERT_NE(slot, SlotTable::none);
        EXPECT_EQ(table.falling[slot], c.falling_after);
      }
      if (row != 1 || column != 2) {
        EXPECT_TRUE(board.shows(column, row, c.crushes ? kind.in_flames : kind.sprite));
        EXPECT_TRUE(board.blackened(2, 1));
      }
      if (c.crushes) {
        EXPECT_EQ(board.f.yellow_table.find(Board::at(2, 2)), SlotTable::none);
        EXPECT_EQ(board.f.olive_table.find(Board::at(2, 2)), SlotTable::none);
        // Olive goes from 2 to 1 because of the one shut in beside the board; yellow goes from 1
        // to 0.
        EXPECT_EQ(TForm1::counter(c.below == 'Y' ? board.f.Label10 : board.f.Label11),
                  c.below == 'Y' ? 0 : 1);
      }
      EXPECT_EQ(board.f.blast_queue_a.find(Board::at(2, 2)) != SlotTable::none, c.sets_off);
      EXPECT_EQ(board.f.blast_queue_a.live_count(), c.sets_off ? 1 : 0);
      if (c.lands_on_head) {
        EXPECT_EQ(board.boxes(), QStringList{cause_text(kind.crushes_player, false, false)});
      } else {
        EXPECT_TRUE(board.boxes().isEmpty());
      }
      EXPECT_EQ(TForm1::counter(board.f.Label4),
                c.lands_on_head ? 0 : 1);  // extra lives are not collected
    }
  }
}

// A bomb at (2, 1) above the cell in question at (2, 2).
TEST(FallingObjects, BombsFallIntoEmptinessAndGoOffOnAnythingElseWhileMoving) {
  for (const char below : std::string(".P:YOob*#%BL")) {
    for (const bool falling : {false, true}) {
      SCOPED_TRACE(std::string("bomb over '") + below + "', falling " + (falling ? "1" : "0"));
      Board board;
      const Map map = {"#####", "#.b.#", std::string("#.") + below + ".#", "#:::#", "#####"};
      board.build(map, {"", falling ? "  1" : ""});

      bomb_pass(board.f);

      // The supports a resting bomb rolls off, to (3, 1). A falling bomb goes off on these as
      // well.
      const bool supported = below == 'o' || below == 'b' || below == '*' || below == '#';
      Map expected = map;
      if (below == '.') {
        expected[1] = "#...#";
        expected[2] = "#.b.#";
      } else if (!falling && supported) {
        expected[1] = "#..b#";
      }
      EXPECT_EQ(board.rows(5, 5), expected);
      const bool moved = below == '.' || (!falling && supported);
      // The bomb is one cell down, one cell to the right, or still in place. A bomb that goes off
      // is among the last, since the pass queues the blast without clearing the cell.
      const Position bomb_at = below == '.' ? Board::at(2, 2)
                               : moved      ? Board::at(3, 1)
                                            : Board::at(2, 1);
      const int slot = board.f.bomb_table.find(bomb_at);
      ASSERT_NE(slot, SlotTable::none);
      // A move sets the flag and going off keeps it, so 0 is left for a resting bomb that stayed.
      EXPECT_EQ(board.f.bomb_table.falling[slot], moved || falling ? 1 : 0);
      const bool goes_off = falling && below != '.';
      EXPECT_EQ(board.f.blast_queue_a.live_count(), goes_off ? 1 : 0);
      if (goes_off) {
        // The blast is queued at the bomb's own cell, whereas a diamond or stone queues it at the
        // bomb below.
        EXPECT_NE(board.f.blast_queue_a.find(Board::at(2, 1)), SlotTable::none);
      }
      if (moved) {
        EXPECT_TRUE(board.shows(bomb_at.x / cell_size, bomb_at.y / cell_size, sprite::bomb));
      }
    }
  }
}

TEST(FallingObjects, ObjectsRollOffSupportsToTheRightFirst) {
  struct RollCase {
    Map before;
    Map after;
  };
  // Rolling needs both the cell beside the object and the cell below that one to be empty. In the
  // second case ':' stands at the right and in the third a bomb at the lower right, so both
  // objects go left; in the fourth both sides are closed and the stone stays. In the last the
  // diamond lies on ':', which nothing rolls off.
  const std::vector<RollCase> cases = {
      {{"#.....#", "#..*..#", "#..o..#", "#:::::#"}, {"#.....#", "#...*.#", "#..o..#", "#:::::#"}},
      {{"#.....#", "#..*:.#", "#..o..#", "#:::::#"}, {"#.....#", "#.*.:.#", "#..o..#", "#:::::#"}},
      {{"#.....#", "#..*..#", "#..ob.#", "#:::::#"}, {"#.....#", "#.*...#", "#..ob.#", "#:::::#"}},
      {{"#.....#", "#.:o..#", "#.:*:.#", "#:::::#"}, {"#.....#", "#.:o..#", "#.:*:.#", "#:::::#"}},
      {{"#.....#", "#..b..#", "#..#..#", "#:::::#"}, {"#.....#", "#...b.#", "#..#..#", "#:::::#"}},
      {{"#.....#", "#..o..#", "#.:b..#", "#:::::#"}, {"#.....#", "#...o.#", "#.:b..#", "#:::::#"}},
      {{"#.....#", "#..*..#", "#..:..#", "#:::::#"}, {"#.....#", "#..*..#", "#..:..#", "#:::::#"}},
  };
  for (const RollCase& c : cases) {
    SCOPED_TRACE(c.before[1] + " / " + c.before[2]);
    Board board;
    Map map = c.before;
    map.push_back("#######");
    board.build(map);
    board.f.Timer1Timer();
    EXPECT_EQ(board.rows(7, 4), c.after);
  }
}

TEST(FallingObjects, RestingStoneSparesThePlayerBelowButCrushesHimAfterFalling) {
  Board board;
  // The diamond walled in beside the board keeps the level going.
  board.build({"#####", "#.o.###*", "#.P.#", "#...#", "#:::#", "#####"});
  // The stone is held up by the player and starts at rest, which is why he survives this tick.
  board.f.Timer1Timer();
  EXPECT_EQ(board.rows(5, 4), (Map{"#####", "#.o.#", "#.P.#", "#...#"}));
  EXPECT_TRUE(board.boxes().isEmpty());

  ASSERT_EQ(board.f.arrow_key(key_down, {}), Flow::go_on);
  board.f.Timer1Timer();  // the stone falls into the freed cell, straight over the player's head
  EXPECT_EQ(board.rows(5, 4), (Map{"#####", "#...#", "#.o.#", "#.P.#"}));
  // The flag is now 1, so the next tick finds a moving stone over the player. In this tick the
  // stone has already used its move.
  EXPECT_EQ(board.f.stone_table.falling[board.f.stone_table.find(Board::at(2, 2))], 1);
  EXPECT_TRUE(board.boxes().isEmpty());

  // Set before the fatal tick, so that losing this life halts the game and leaves the board as it
  // was.
  TForm1::set_counter(board.f.Label4, 1);
  board.f.Timer1Timer();
  EXPECT_EQ(board.boxes(), QStringList{cause_text(Cause::stone_fell_on_head, false, false)});
  EXPECT_EQ(board.rows(5, 4), (Map{"#####", "#...#", "#.o.#", "#.P.#"}));
  EXPECT_EQ(board.f.halted, 1);
}

TEST(FallingObjects, BombDroppedIntoAShaftExplodesInTheTickItLands) {
  Board board;
  // The bomb reaches row 2 and then row 3. In the third tick ':' lies below it, so it goes off at
  // (3, 3) and clears columns 2 to 4 of rows 2 to 4.
  board.build({"#######", "##:b:##", "##:.:##", "##:.:##", "##:::##", "#######"});
  board.f.Timer1Timer();
  EXPECT_EQ(board.rows(7, 6),
            (Map{"#######", "##:.:##", "##:b:##", "##:.:##", "##:::##", "#######"}));
  board.f.Timer1Timer();
  EXPECT_EQ(board.rows(7, 6),
            (Map{"#######", "##:.:##", "##:.:##", "##:b:##", "##:::##", "#######"}));
  board.f.Timer1Timer();
  EXPECT_EQ(board.rows(7, 6),
            (Map{"#######", "##:.:##", "##...##", "##...##", "##...##", "#######"}));
  EXPECT_EQ(board.f.bomb_table.live_count(), 0);
  // Nothing may stay queued: the blast is carried out in the tick that set it off.
  EXPECT_EQ(board.f.blast_queue_a.live_count() + board.f.blast_queue_b.live_count(), 0);
  EXPECT_TRUE(board.shows(3, 3, sprite::debris));
  EXPECT_TRUE(board.shows(2, 4, sprite::debris));
}

TEST(FallingObjects, RestingBombRollsOffAStoneFallsAndExplodesWhereItLands) {
  Board board;
  // Tick 1 rolls the bomb to (3, 1) and sets its flag, and tick 2 drops it beside the stone. Tick
  // 3 finds ':' below and clears the nine cells around (3, 2), which include the stone at (2, 2).
  board.build({"#######", "#.b...#", "#.o...#", "#:::::#", "#######"});
  board.f.Timer1Timer();
  EXPECT_EQ(board.rows(7, 4), (Map{"#######", "#..b..#", "#.o...#", "#:::::#"}));
  board.f.Timer1Timer();
  EXPECT_EQ(board.rows(7, 4), (Map{"#######", "#.....#", "#.ob..#", "#:::::#"}));
  board.f.Timer1Timer();
  EXPECT_EQ(board.rows(7, 4), (Map{"#######", "#.....#", "#.....#", "#:...:#"}));
  EXPECT_EQ(board.f.stone_table.live_count(), 0);
}

TEST(FallingObjects, StackedDiamondsFallTogetherOnlyWhenTheLowerOneComesFirst) {
  const Map map = {"#####", "#.*.#", "#.*.#", "#...#", "#...#", "#:::#", "#####"};
  // The level start gives the upper diamond the lower slot.
  Board upper_first;
  upper_first.build(map);
  // The outcome rests on slot order, so the order is made certain before the tick is run.
  ASSERT_LT(upper_first.f.diamond_table.find(Board::at(2, 1)),
            upper_first.f.diamond_table.find(Board::at(2, 2)));
  // The upper diamond moves first, finds the lower one beneath it and rolls to (3, 1); then the
  // lower one drops.
  upper_first.f.Timer1Timer();
  EXPECT_EQ(upper_first.rows(5, 5), (Map{"#####", "#..*#", "#...#", "#.*.#", "#...#"}));

  Board lower_first;
  lower_first.build(map);
  FallingTable& table = lower_first.f.diamond_table;
  // Exchanging the positions gives the lower diamond the earlier slot. It leaves (2, 2) before the
  // upper one is looked at, so that one drops too. Both are at rest, so their flags need no
  // exchange.
  std::swap(table.pos[table.find(Board::at(2, 1))], table.pos[table.find(Board::at(2, 2))]);
  lower_first.f.Timer1Timer();
  EXPECT_EQ(lower_first.rows(5, 5), (Map{"#####", "#...#", "#.*.#", "#.*.#", "#...#"}));
}

TEST(FallingObjects, FlamesAreDrawnForTheCrushingObjectOnly) {
  Board board;
  // The left stone crushes the enemy; the right one, later in the same
  // pass, only falls. A shut-in diamond keeps the level going.
  board.build({"#######", "#o...o#", "#Y.*..#", "#:#:#.#", "#:::::#", "#######"}, {"", " 1"});
  // The picture must be chosen anew for each stone: a choice of flames kept from the first would
  // mark the second one too, although it fell into an empty cell.
  const Flow flow = stone_pass(board.f);
  EXPECT_EQ(flow, Flow::go_on);
  EXPECT_EQ(board.rows(7, 3), (Map{"#######", "#.....#", "#o.*.o#"}));
  EXPECT_TRUE(board.shows(1, 2, sprite::stone_in_flames));
  EXPECT_TRUE(board.shows(5, 2, sprite::stone));
  EXPECT_EQ(board.f.yellow_table.live_count(), 0);
  EXPECT_EQ(board.f.Label10.caption, "0");
}

}  // namespace
}  // namespace delvaro
