#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "support/board_map.h"

namespace delvaro {
namespace {

using testing::Board;
using testing::board_map;
using testing::build_board;
using Map = std::vector<std::string>;

TEST(Tick, LevelEndedMidTickSkipsEverythingAfterIt) {
  struct Case {
    const char* what;
    Map map;
    Map marks;
    bool last_level;  // else the last life
    QString box;
    Map after;
  };
  const std::vector<Case> cases = {
      {"a stone crushes the last enemy: no later stone, blast or flip",
       {"########", "#o..b.o#", "#Y..:..#", "#:::::.#", "########"},
       {"", " 1  1"},
       true,
       text(Text::all_levels_passed, false),
       {"########", "#o..b.o#", "#Y..:..#", "#:::::.#", "########"}},
      {"a diamond lands on the player: no stone pass, no enemies",
       {"#######", "#*.o.Y#", "#P....#", "#:::::#", "#######"},
       {"", " 1   2"},
       false,
       cause_text(Cause::diamond_fell_on_head, false, false),
       {"#######", "#*.o.Y#", "#P....#", "#:::::#", "#######"}},
      {"a blast reaches the player: no enemies",
       {"#######", "#b...Y#", "#P....#", "#:::::#", "#######"},
       {"", " 1   2"},
       false,
       cause_text(Cause::blast_killed_player, false, false),
       {"#######", "#....Y#", "#P....#", "#:::::#", "#######"}},
      {"a yellow enemy catches the player: no olive pass",
       {"#######", "#P...O#", "#Y....#", "#:::::#", "#######"},
       {"", "     2"},
       false,
       cause_text(Cause::caught_by_enemy, false, false),
       {"#######", "#P...O#", "#Y....#", "#:::::#", "#######"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Board board;
    board.build(c.map, c.marks);
    if (c.last_level)
      board.f.level_number = 20;
    else
      TForm1::set_counter(board.f.Label4, 1);

    board.f.Timer1Timer();

    EXPECT_EQ(board.host->box_texts(), QStringList{c.box});
    EXPECT_EQ(board.rows(static_cast<int>(c.map[0].size()), static_cast<int>(c.map.size())),
              c.after);
    EXPECT_EQ(board.f.blast_phase, 1);
    EXPECT_EQ(board.f.halted, 1);
    EXPECT_FALSE(board.f.Timer1.enabled());
  }
}

TEST(Tick, LevelCompletedMidTickBuildsTheNextLevelAndLeavesItUntouched) {
  // The next level has a stone and an enemy free to move at once: any pass
  // going on after the level is complete would move them on the new board.
  const Map next = {"#######", "#.o.o.#", "#.....#", "#..Y..#", "#P....#", "#######"};
  struct Case {
    const char* what;
    Map map;
    Map marks;
  };
  const std::vector<Case> cases = {
      {"a falling stone crushes the last enemy",
       {"#######", "#o...o#", "#Y....#", "#:::::#", "#######"},
       {"", " 1"}},
      {"a blast kills the last enemy",
       {"#######", "#:b..o#", "#Y:...#", "#:::::#", "#######"},
       {"", "  1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Board board;
    board.build(c.map, c.marks);
    board.f.level_pictures[1] = testing::picture_of_map(next);
    const QString finished = board.f.Label7.caption;

    board.f.Timer1Timer();

    EXPECT_EQ(board.boxes(), QStringList{text(Text::congratulations_head, false) + finished +
                                         text(Text::congratulations_tail, false)});
    EXPECT_EQ(board.f.level_number, 2);
    EXPECT_EQ(board.rows(7, 6), next);
    EXPECT_EQ(board.f.blast_phase, 1);
    EXPECT_EQ(board.f.blast_queue_a.live_count() + board.f.blast_queue_b.live_count(), 0);
    EXPECT_EQ(board.f.yellow_table.direction[0], heading_up);
    EXPECT_EQ(board.f.halted, 0);
    EXPECT_TRUE(board.f.Timer1.enabled());
  }
}

TEST(Tick, GravityActsBeforeTheDelayedBlastOfAChain) {
  Board board;
  // The first bomb's blast empties the earth under the stone and sets off
  // the second bomb for the next tick; by then the stone has fallen into
  // the second blast's reach.
  board.build({"######", "#..o.#", "#..:.#", "#.bb.#", "#::::#", "######"}, {"", "", "", "  1"});
  board.f.Timer1Timer();
  EXPECT_EQ(board.rows(6, 6), (Map{"######", "#..o.#", "#....#", "#....#", "#...:#", "######"}));
  board.f.Timer1Timer();
  EXPECT_EQ(board.rows(6, 6), (Map{"######", "#....#", "#....#", "#....#", "#....#", "######"}));
  EXPECT_EQ(board.f.stone_table.live_count(), 0);
}

TEST(Tick, EnemyKilledByGravityOrBlastEarlierInTheTickCatchesNoOne) {
  const std::vector<Map> boards = {
      // A falling stone lands on the enemy facing the player.
      {"#####", "#o..####*", "#YP.#", "#:::#", "#####"},
      // A falling bomb goes off next to the enemy facing the player.
      {"######", "#b...####*", "#:YP.#", "#::::#", "######"},
  };
  for (const Map& map : boards) {
    SCOPED_TRACE(map[1] + " / " + map[2]);
    Board board;
    Map marks(map.size());
    marks[1] = std::string(map[1].size(), ' ');
    marks[1][map[1].find_first_of("ob")] = '1';
    marks[2] = std::string(map[2].size(), ' ');
    marks[2][map[2].find('Y')] = '6';
    board.build(map, marks);
    board.f.Timer1Timer();
    EXPECT_TRUE(board.host->box_texts().isEmpty());
    EXPECT_EQ(board.f.yellow_table.live_count(), 0);
    EXPECT_EQ(board.f.Label10.caption, "0");
  }
}

TEST(Tick, BeyondTheBoardsEdgeEverythingCountsAsWall) {
  // A picture without a wall ring: a bomb falling on the bottom edge goes
  // off there, its blast leaves what lies beyond alone, and an enemy heading
  // off the board turns as before a wall.
  Map map(delvaro::rows);
  map[38] = std::string(delvaro::columns, ':');
  map[39] = std::string(delvaro::columns, '.');
  map[39][1] = 'b';
  map[39][30] = 'P';
  map[39][59] = 'Y';
  map[37] = std::string(delvaro::columns, '#');
  map[37][40] = '*';  // keeps the level going
  Map marks(delvaro::rows);
  marks[39] = std::string(delvaro::columns, ' ');
  marks[39][1] = '1';
  marks[39][59] = '6';
  Board board;
  board.build(map, marks);

  board.f.Timer1Timer();

  const Map after = board.rows(delvaro::columns, delvaro::rows);
  EXPECT_EQ(after[38].substr(0, 4), "...:");
  EXPECT_EQ(after[39].substr(0, 4), "....");
  EXPECT_EQ(board.f.bomb_table.live_count(), 0);
  EXPECT_EQ(after[39][59], 'Y');
  EXPECT_EQ(board.f.yellow_table.direction[0], heading_down);
  board.f.Timer1Timer();
  EXPECT_EQ(board.f.yellow_table.direction[0], heading_left);
  EXPECT_EQ(board.rows(delvaro::columns, delvaro::rows)[39][59], 'Y');
  EXPECT_TRUE(board.host->box_texts().isEmpty());
}

TEST(Tick, EveryTickLetsThePlayerActOnceMore) {
  Board board;
  board.build({"########", "#P.....#", "#:::::::###*", "########"});
  ASSERT_EQ(board.f.arrow_key(key_right, {}), Flow::go_on);
  ASSERT_EQ(board.f.arrow_key(key_right, {}), Flow::go_on);
  EXPECT_EQ(board.f.player_x, 2 * cell_size);
  board.f.Timer1Timer();
  ASSERT_EQ(board.f.arrow_key(key_right, {}), Flow::go_on);
  EXPECT_EQ(board.f.player_x, 3 * cell_size);
}

}  // namespace
}  // namespace delvaro
