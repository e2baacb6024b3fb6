#include <gtest/gtest.h>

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

// Fills a queue with blasts far beyond the board's edge, where a blast
// finds only walls and does nothing.
void fill_queue(BlastQueue& queue) {
  while (queue.add({3000, 3000}) != SlotTable::none) {
  }
}

TEST(Blasts, BlastClearsItsBlockButLeavesTheWallsStanding) {
  Board board;
  // The diamond walled in beside the board keeps the level going when the
  // enemy dies.
  board.build({"#####", "#:#L####*", "##bY#", "#%oO#", "#:::#", "#####"});

  EXPECT_EQ(exploy(board.f, 60, 60), Flow::go_on);

  EXPECT_EQ(board.rows(5, 5), (Map{"#####", "#.#.#", "##..#", "#...#", "#:::#"}));
  EXPECT_TRUE(board.shows(1, 1, sprite::debris));  // between two walls, reached all the same
  EXPECT_TRUE(board.shows(2, 2, sprite::debris));
  EXPECT_TRUE(board.shows(3, 3, sprite::debris));
  EXPECT_TRUE(board.shows(2, 1, sprite::wall));
  EXPECT_EQ(board.f.bomb_table.live_count(), 0);
  EXPECT_EQ(board.f.stone_table.live_count(), 0);
  EXPECT_EQ(board.f.yellow_table.live_count(), 0);
  EXPECT_EQ(board.f.olive_table.live_count(), 0);
  EXPECT_EQ(board.f.Label10.caption, "0");
  EXPECT_EQ(board.f.Label11.caption, "0");
  EXPECT_EQ(board.f.Label4.caption, "3");  // the extra life is destroyed, not collected
  EXPECT_EQ(board.f.blast_queue_a.live_count() + board.f.blast_queue_b.live_count(), 0);
}

TEST(Blasts, FirstDiamondOrPlayerInTheBlockOrderStopsTheBlastAndNamesTheCause) {
  struct Case {
    const char* what;
    Map map;
    Map marks;
    Cause cause;
    Map after;  // rows 1 to 3
  };
  const std::vector<Case> cases = {
      {"the player in the left column goes before the diamond above",
       {"#####", "#:*:#", "#Pb:#", "#:::#", "#####"},
       {"", "", "  1"},
       Cause::blast_killed_player,
       {"#:*:#", "#P.:#", "#.::#"}},
      {"a bomb falling on the player's head reaches a diamond beside it first",
       {"#####", "#:b*#", "#:P:#", "#:::#", "#####"},
       {"", "  1"},
       Cause::blast_destroyed_diamond,
       {"#..*#", "#.P:#", "#:::#"}},
      {"a bomb falling on the player's head reaches him last of all",
       {"#####", "#:b:#", "#:P:#", "#:::#", "#####"},
       {"", "  1"},
       Cause::blast_killed_player,
       {"#...#", "#.P.#", "#:::#"}},
      {"a diamond landing on a bomb is reached by its blast",
       {"#####", "#:*:#", "#:b:#", "#:::#", "#####"},
       {"", "  1"},
       Cause::blast_destroyed_diamond,
       {"#.*:#", "#..:#", "#.::#"}},
      {"a diamond landing on a bomb beside the player",
       {"#####", "#:*:#", "#Pb:#", "#:::#", "#####"},
       {"", "  1"},
       Cause::blast_killed_player,
       {"#:*:#", "#P.:#", "#.::#"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Board board;
    board.build(c.map, c.marks);
    TForm1::set_counter(board.f.Label4,
                        1);  // the game ends and the board stays as the blast left it

    board.f.Timer1Timer();

    EXPECT_EQ(board.host->box_texts(), QStringList{cause_text(c.cause, false, false)});
    const Map rows = board.rows(5, 4);
    EXPECT_EQ((Map{rows[1], rows[2], rows[3]}), c.after);
    EXPECT_EQ(board.f.halted, 1);
  }
}

TEST(Blasts, PlayerTwoCellsFromTheCentreIsUntouched) {
  // The bomb at (4, 4) lands on earth; its block is columns and rows 3 to 5.
  const std::vector<std::pair<int, int>> places = {{2, 4}, {6, 4}, {4, 2}, {4, 6},
                                                   {2, 2}, {6, 6}, {2, 6}, {6, 3}};
  for (const auto& [column, row] : places) {
    SCOPED_TRACE("player at " + std::to_string(column) + "," + std::to_string(row));
    Map map = {"#########", "#:::::::#", "#:::::::#", "#:::::::#", "#:::b:::#",
               "#:::::::#", "#:::::::#", "#:::::::#", "#########"};
    map[row][column] = 'P';
    Board board;
    board.build(map, {"", "", "", "", "    1"});

    board.f.Timer1Timer();

    Map expected = map;
    for (int r = 3; r <= 5; ++r) expected[r].replace(3, 3, "...");
    EXPECT_EQ(board.rows(9, 9), expected);
    EXPECT_TRUE(board.boxes().isEmpty());
    EXPECT_EQ(board.f.Label4.caption, "3");
  }
}

TEST(Blasts, ChainedBlastWhoseCentreHasBeenEnteredEndsAtItsFirstCell) {
  // The first bomb, landing at (2, 3), blows up the second one at (3, 2),
  // whose blast waits for the next tick. Before it goes off, a diamond falls
  // into that cell, or the player walks into it.
  struct Case {
    const char* what;
    Map map;
    bool player_steps_in;
    Cause cause;
    Map after;  // rows 1 to 4 once the chained blast has gone off
  };
  const std::vector<Case> cases = {
      {"a diamond falls in",
       {"######", "#::*:#", "#::b:#", "#:b::#", "#::::#", "######"},
       false,
       Cause::blast_destroyed_diamond,
       {"#::.:#", "#..*:#", "#...:#", "#...:#"}},
      {"the player walks in",
       {"######", "#::::###*", "#::bP#", "#:b::#", "#::::#", "######"},
       true,
       Cause::blast_killed_player,
       {"#::::#", "#..P.#", "#...:#", "#...:#"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Board board;
    board.build(c.map, {"", "", "", "  1"});
    TForm1::set_counter(board.f.Label4, 1);  // the game ends and the board stays as it is

    board.f.Timer1Timer();
    ASSERT_TRUE(board.boxes().isEmpty());
    ASSERT_NE(board.f.blast_queue_b.find(Board::at(3, 2)), SlotTable::none);
    if (c.player_steps_in) {
      ASSERT_EQ(board.f.arrow_key(key_left, {}), Flow::go_on);
    }
    board.f.Timer1Timer();

    EXPECT_EQ(board.boxes(), QStringList{cause_text(c.cause, false, false)});
    const Map rows = board.rows(6, 5);
    EXPECT_EQ((Map{rows[1].substr(0, 6), rows[2], rows[3], rows[4]}), c.after);
  }
}

TEST(Blasts, RowOfBombsGoesOffOneBombPerTick) {
  Board board;
  board.build({"#########", "#o......#", "#bbbb...#", "#########"}, {"", " 1"});
  const std::vector<std::string> row_after_tick = {"#..bb...#", "#...b...#", "#.......#",
                                                   "#.......#"};
  for (std::size_t tick = 0; tick < row_after_tick.size(); ++tick) {
    board.f.Timer1Timer();
    EXPECT_EQ(board.rows(9, 4), (Map{"#########", "#.......#", row_after_tick[tick], "#########"}))
        << "after tick " << tick + 1;
  }
  EXPECT_EQ(board.f.blast_queue_a.live_count() + board.f.blast_queue_b.live_count(), 0);
}

TEST(Blasts, BombBoxCaughtInABlastExplodesOneTickLater) {
  Board board;
  board.build({"#######", "#:::::#", "#:bB::#", "#:::::#", "#######"}, {"", "", "  1"});
  board.f.Timer1Timer();
  EXPECT_EQ(board.rows(7, 5), (Map{"#######", "#...::#", "#...::#", "#...::#", "#######"}));
  board.f.Timer1Timer();
  EXPECT_EQ(board.rows(7, 5), (Map{"#######", "#....:#", "#....:#", "#....:#", "#######"}));
  EXPECT_EQ(board.f.Label14.caption, "5");  // blown up, not collected
}

TEST(Blasts, BlastKillingTheLastEnemyCompletesTheLevelAtThatCell) {
  Board board;
  board.build({"#########", "#:::#:::#", "#:b:#:b:#", "#Y::#:::#", "#########"},
              {"", "", "  1   1"});
  board.f.level_number = 20;  // the last level: the game ends and the board stays as it is

  board.f.Timer1Timer();

  EXPECT_EQ(board.host->box_texts(), QStringList{text(Text::all_levels_passed, false)});
  // The centre and the enemy's cell are reached; the cells after it, and
  // the second blast waiting in the queue, are not.
  EXPECT_EQ(board.rows(9, 5),
            (Map{"#########", "#:::#:::#", "#:.:#:b:#", "#Y::#:::#", "#########"}));
  EXPECT_EQ(board.f.Label10.caption, "0");
  EXPECT_EQ(board.f.yellow_table.live_count(), 0);
  EXPECT_NE(board.f.blast_queue_a.find(Board::at(6, 2)), SlotTable::none);
  EXPECT_EQ(board.f.blast_phase, 1);
}

TEST(Blasts, ChainedBombVanishesWithoutItsBlastWhenTheOtherQueueIsFull) {
  Board board;
  board.build({"#######", "#:::::#", "#:bb::#", "#:::::#", "#######"}, {"", "", "  1"});
  fill_queue(board.f.blast_queue_b);
  board.f.Timer1Timer();
  EXPECT_EQ(board.rows(7, 5), (Map{"#######", "#...::#", "#...::#", "#...::#", "#######"}));
  board.f.Timer1Timer();
  EXPECT_EQ(board.rows(7, 5), (Map{"#######", "#...::#", "#...::#", "#...::#", "#######"}));
}

TEST(Blasts, LandingBombWithNoRoomInTheQueueAsksAgainNextTick) {
  Board board;
  board.build({"#####", "#:::#", "#:b:#", "#:::#", "#:::#", "#####"}, {"", "", "  1"});
  fill_queue(board.f.blast_queue_a);
  board.f.Timer1Timer();
  EXPECT_EQ(board.rows(5, 5), (Map{"#####", "#:::#", "#:b:#", "#:::#", "#:::#"}));
  ASSERT_EQ(board.f.bomb_table.find(Board::at(2, 2)), 0);
  EXPECT_EQ(board.f.bomb_table.falling[0], 1);
  board.f.Timer1Timer();
  EXPECT_EQ(board.rows(5, 5), (Map{"#####", "#...#", "#...#", "#...#", "#:::#"}));
}

}  // namespace
}  // namespace delvaro
