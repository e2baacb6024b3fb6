/*
 * Checks how the two kinds of enemy walk, turn, catch the player and get crushed, with many scenes
 * run for both through their Kind. A scene is a text map plus optional rows of digits, which give
 * an enemy's heading or a stone's falling flag at the same column. Some tests call one enemy pass
 * alone; others run a whole tick through Timer1Timer, where stones and blasts act before the
 * enemies. Headings are laid out as on a keypad: 2 down, 4 left, 6 right, 8 up. When blocked,
 * yellow turns clockwise and olive the other way.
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

// The member pointer picks the kind's table inside whichever form is under test, and pass is the
// function that moves that kind, so one test body can serve both.
struct Kind {
  char symbol;
  EnemyTable TForm1::*table;
  Flow (*pass)(TForm1&);
  int sprite_row;
};
const Kind yellow{'Y', &TForm1::yellow_table, yellow_pass, 0};
const Kind olive{'O', &TForm1::olive_table, olive_pass, 30};

// Gives the corner of a picture in the sprite sheet. Pictures lie 30 pixels apart in the order
// down, right, up, left, so olive heading 8 gives (60, 30).
QPoint facing(const Kind& kind, int heading) {
  const int column = heading == 2 ? 0 : heading == 6 ? 30 : heading == 8 ? 60 : 90;
  return {column, kind.sprite_row};
}

std::string replaced(std::string row, char from, char to) {
  for (char& c : row)
    if (c == from) c = to;
  return row;
}

TEST(Enemies, EnemyWalksAheadOrTurnsToItsOwnSideWhenBlocked) {
  struct Heading {
    int heading;
    int dc, dr;  // the cell ahead
    int yellow_turn, olive_turn;
  };
  // First row as an example: an enemy heading down at (2, 2) moves to (2, 3) if that is free. If
  // blocked it stays, and yellow takes heading 4, olive 6.
  const std::vector<Heading> headings = {
      {2, 0, 1, 4, 6}, {4, -1, 0, 8, 2}, {8, 0, -1, 6, 4}, {6, 1, 0, 2, 8}};
  for (const Kind& kind : {yellow, olive}) {
    for (const Heading& h : headings) {
      for (const bool blocked : {false, true}) {
        SCOPED_TRACE(std::string(1, kind.symbol) + " heading " + std::to_string(h.heading) +
                     (blocked ? " blocked" : " free"));
        Board board;
        const char n = blocked ? ':' : '.';
        // All four neighbours get the same filling, so a blocked enemy has no way out and must
        // show a turn without a step.
        const Map map = {"#####", std::string("#.") + n + ".#",
                         std::string("#") + n + "E" + n + "#", std::string("#.") + n + ".#",
                         "#####"};
        Map with_enemy = map;
        with_enemy[2] = replaced(map[2], 'E', kind.symbol);
        board.build(with_enemy, {"", "", "  " + std::to_string(h.heading)});

        EXPECT_EQ(kind.pass(board.f), Flow::go_on);

        EnemyTable& table = board.f.*kind.table;
        const int column = blocked ? 2 : 2 + h.dc;
        const int row = blocked ? 2 : 2 + h.dr;
        const int slot = table.find(Board::at(column, row));
        // Fatal, because the slot is used as an index below.
        ASSERT_NE(slot, SlotTable::none);
        EXPECT_EQ(table.live_count(), 1);
        const int turned = kind.symbol == 'Y' ? h.yellow_turn : h.olive_turn;
        EXPECT_EQ(table.direction[slot], blocked ? turned : h.heading);
        EXPECT_EQ(board.f.cell(column, row), kind.symbol == 'Y' ? yellow_enemy : olive_enemy);
        if (!blocked) {
          EXPECT_EQ(board.f.cell(2, 2), empty);
          EXPECT_TRUE(board.blackened(2, 2));
        }
        // Drawn facing the way it tried, where it now stands.
        EXPECT_TRUE(board.shows(column, row, facing(kind, h.heading)));
      }
    }
  }
}

TEST(Enemies, EverythingButEmptinessAndThePlayerBlocksTheWayAhead) {
  // The enemy starts heading up, so a blocked yellow one must end up heading right. Only the
  // yellow pass is run, so stones and bombs in the list stay where they are.
  for (const char ahead : std::string(":YOob*#%BL")) {
    SCOPED_TRACE(std::string("ahead: ") + ahead);
    Board board;
    board.build({"#####", std::string("##") + ahead + "##", "##Y##", "#####"});
    const Map before = board.rows(5, 4);
    EXPECT_EQ(yellow_pass(board.f), Flow::go_on);
    EXPECT_EQ(board.rows(5, 4), before);
    const int slot = board.f.yellow_table.find(Board::at(2, 2));
    ASSERT_NE(slot, SlotTable::none);
    EXPECT_EQ(board.f.yellow_table.direction[slot], heading_right);
  }
}

TEST(Enemies, OnANewLevelEveryEnemyFirstTriesToGoUp) {
  Board board;
  // Built from its picture, as a level is started: no stored headings.
  board.f.level_pictures[0] =
      testing::picture_of_map({"###########", "#:#.#:#.#P#", "#Y#Y#O#O###", "###########"});
  testing::start_built_in_level(board.f, 1);
  ASSERT_EQ(board.f.halted, 0);

  board.f.Timer1Timer();

  // A ':' above blocks the way up for one enemy of each kind, while the other walks. The blocked
  // ones have already turned, yellow to the right and olive to the left, but are still drawn
  // facing up.
  EXPECT_EQ(board.rows(11, 3), (Map{"###########", "#:#Y#:#O#P#", "#Y#.#O#.###"}));
  struct Expected {
    const Kind& kind;
    int column, row;
    int heading;
  };
  for (const Expected& e :
       {Expected{yellow, 1, 2, heading_right}, Expected{yellow, 3, 1, heading_up},
        Expected{olive, 5, 2, heading_left}, Expected{olive, 7, 1, heading_up}}) {
    SCOPED_TRACE(std::string(1, e.kind.symbol) + " at column " + std::to_string(e.column));
    const EnemyTable& table = board.f.*e.kind.table;
    const int slot = table.find(Board::at(e.column, e.row));
    ASSERT_NE(slot, SlotTable::none);
    EXPECT_EQ(table.direction[slot], e.heading);
    EXPECT_TRUE(board.shows(e.column, e.row, facing(e.kind, heading_up)));
  }
}

TEST(Enemies, EnemyAtTheFootOfAShaftWalksBackOnTheThirdTick) {
  struct ShaftCase {
    const Kind& kind;
    std::vector<int> headings;  // after each tick, from the one that brings it down
    std::vector<int> rows;
  };
  // Yellow as an example: tick 1 takes it from row 2 to row 3, in tick 2 the ':' below turns it
  // from 2 to 4, in tick 3 the ':' at its left turns it to 8, and in tick 4 it climbs to row 2. A
  // turn uses up the tick, so no step follows it.
  const std::vector<ShaftCase> cases = {
      {yellow, {2, 4, 8, 8}, {3, 3, 3, 2}},
      {olive, {2, 6, 8, 8}, {3, 3, 3, 2}},
  };
  for (const ShaftCase& c : cases) {
    SCOPED_TRACE(std::string(1, c.kind.symbol));
    Board board;
    board.build(
        {"#####", "#:.:#", std::string("#:") + c.kind.symbol + ":#", "#:.:#", "#:::#", "#####"},
        {"", "", "  2"});
    EnemyTable& table = board.f.*c.kind.table;
    for (std::size_t tick = 0; tick < c.headings.size(); ++tick) {
      board.f.Timer1Timer();
      const int slot = table.find(Board::at(2, c.rows[tick]));
      ASSERT_NE(slot, SlotTable::none) << "tick " << tick + 1;
      EXPECT_EQ(table.direction[slot], c.headings[tick]) << "tick " << tick + 1;
    }
  }
}

TEST(Enemies, EnclosedEnemyTurnsForEverFacingEachBlockedWayInTurn) {
  struct Case {
    const Kind& kind;
    std::vector<int> tried;  // the heading faced in each tick
  };
  for (const Case& c :
       {Case{yellow, {8, 6, 2, 4, 8, 6, 2, 4}}, Case{olive, {8, 4, 2, 6, 8, 4, 2, 6}}}) {
    SCOPED_TRACE(std::string(1, c.kind.symbol));
    Board board;
    board.build({"#####", "#:::#", std::string("#:") + c.kind.symbol + ":#", "#:::#", "#####"});
    for (std::size_t tick = 0; tick < c.tried.size(); ++tick) {
      // Wiped before each tick, so the picture found must have been drawn in that tick.
      board.f.Image1.image.fill(Qt::white);
      board.f.Timer1Timer();
      EXPECT_TRUE(board.shows(2, 2, facing(c.kind, c.tried[tick]))) << "tick " << tick + 1;
      // The stored heading is one turn ahead of the one drawn: after tick 1 yellow was drawn
      // facing 8 and already holds 6. The remainder closes the circle after the last tick.
      EXPECT_EQ((board.f.*c.kind.table).direction[0], c.tried[(tick + 1) % c.tried.size()]);
    }
    EXPECT_EQ(board.rows(5, 5)[2], std::string("#:") + c.kind.symbol + ":#");
  }
}

TEST(Enemies, EnemiesMeetingHeadOnTurnAwayFromEachOther) {
  Board board;
  // Yellow heads right and olive left, each in the other's way. Yellow turns from 6 to 2 and olive
  // from 4 to 2, so both end up heading down.
  board.build({"######", "#::::#", "#.YO.#", "#::::#", "######"}, {"", "", "  64"});
  board.f.Timer1Timer();
  EXPECT_EQ(board.rows(6, 5)[2], "#.YO.#");
  EXPECT_EQ(board.f.yellow_table.direction[0], heading_down);
  EXPECT_EQ(board.f.olive_table.direction[0], heading_down);
}

TEST(Enemies, EnemyPassesUnderARestingStoneButAFallingOneCrushesIt) {
  struct Case {
    bool stone_falling;
    Map after_one_tick;  // rows 1 and 2
    Map after_two_ticks;
    int yellow_left;
  };
  // The stone acts before the enemy. At rest it is still held up by the enemy in tick 1 and drops
  // into the freed cell in tick 2; falling, it crushes the enemy in tick 1 and then stops on the
  // ':' below.
  const std::vector<Case> cases = {
      {false, {"#:o::#", "#..Y.#"}, {"#:.::#", "#.o.Y#"}, 1},
      {true, {"#:.::#", "#.o..#"}, {"#:.::#", "#.o..#"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stone_falling ? "falling stone" : "resting stone");
    Board board;
    // The diamond walled in beside the board keeps the level going.
    board.build({"######", "#:o::####*", "#.Y..#", "#::::#", "######"},
                {"", c.stone_falling ? "  1" : "", "  6"});
    board.f.Timer1Timer();
    Map rows = board.rows(6, 3);
    EXPECT_EQ((Map{rows[1], rows[2]}), c.after_one_tick);
    board.f.Timer1Timer();
    rows = board.rows(6, 3);
    EXPECT_EQ((Map{rows[1], rows[2]}), c.after_two_ticks);
    EXPECT_EQ(TForm1::counter(board.f.Label10), c.yellow_left);
    EXPECT_EQ(board.f.yellow_table.live_count(), c.yellow_left);
  }
}

TEST(Enemies, EnemyWalksIntoACellTheBlastOfThisTickHasEmptied) {
  Board board;
  // The falling bomb at (2, 2) goes off over ':' and clears columns 1 to 3 of rows 1 to 3. The
  // enemy at (4, 2) stands just outside and finds (3, 2) already empty, which needs blasts to come
  // before enemies.
  board.build({"#######", "#:::::#", "#:b:Y:#", "#:::::#", "#######"}, {"", "", "  1 4"});
  board.f.Timer1Timer();
  EXPECT_EQ(board.rows(7, 5), (Map{"#######", "#...::#", "#..Y.:#", "#...::#", "#######"}));
  EXPECT_EQ(board.f.yellow_table.find(Board::at(3, 2)), 0);
  EXPECT_TRUE(board.shows(3, 2, facing(yellow, heading_left)));
}

TEST(Enemies, PlayerSteppingInFrontOfAnEnemyIsCaughtInTheNextTick) {
  for (const Kind& kind : {yellow, olive}) {
    SCOPED_TRACE(std::string(1, kind.symbol));
    Board board;
    board.build({"#####", "#P..#", std::string("#:") + kind.symbol + ":#", "#:::#", "#####"});
    // With one life left the catch ends the game, so the board can be read as the catch left it.
    TForm1::set_counter(board.f.Label4, 1);
    ASSERT_EQ(board.f.arrow_key(key_right, {}), Flow::go_on);
    // Stepping in front costs nothing yet; the catch belongs to the enemy's own move.
    EXPECT_TRUE(board.boxes().isEmpty());
    board.f.Timer1Timer();
    EXPECT_EQ(board.boxes(), QStringList{cause_text(Cause::caught_by_enemy, false, false)});
    EXPECT_EQ(board.rows(5, 3)[1], "#.P.#");
    EXPECT_EQ(board.rows(5, 3)[2], std::string("#:") + kind.symbol + ":#");
  }
}

TEST(Enemies, PlayerIsCaughtOnlyStraightAhead) {
  struct Place {
    const char* where;
    int column, row;
    bool caught;
  };
  // The enemy at (2, 2) heads up.
  const std::vector<Place> places = {{"ahead", 2, 1, true},
                                     {"left", 1, 2, false},
                                     {"right", 3, 2, false},
                                     {"behind", 2, 3, false},
                                     {"diagonal", 1, 1, false}};
  for (const Kind& kind : {yellow, olive}) {
    for (const Place& p : places) {
      SCOPED_TRACE(std::string(1, kind.symbol) + " player " + p.where);
      Board board;
      Map map = {"#####", "#...#", std::string("#.") + kind.symbol + ".#", "#...#", "#####"};
      map[p.row][p.column] = 'P';
      board.build(map);
      TForm1::set_counter(board.f.Label4, 1);
      // Wiped, so the enemy seen later must have been drawn again although it did not leave its
      // cell.
      board.f.Image1.image.fill(Qt::white);

      board.f.Timer1Timer();

      if (p.caught) {
        EXPECT_EQ(board.host->box_texts(),
                  QStringList{cause_text(Cause::caught_by_enemy, false, false)});
        EXPECT_FALSE(board.f.Timer1.enabled());
        EXPECT_EQ(board.rows(5, 5), map);  // it never enters the player's cell
        EXPECT_TRUE(board.shows(2, 2, facing(kind, heading_up)));
      } else {
        EXPECT_TRUE(board.host->box_texts().isEmpty());
        EXPECT_EQ(TForm1::counter(board.f.Label4), 1);
        EXPECT_TRUE(board.f.Timer1.enabled());
      }
    }
  }
}

}  // namespace
}  // namespace delvaro
