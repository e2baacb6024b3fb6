/*
 * Sends arrow keys to small boards and checks what becomes of the player, his neighbour cell, the
 * counters, the slot tables and the picture. Most tests call `arrow_key` directly; those about
 * repeated or ignored keys go through FormKeyDown. A key can use up the tick by setting
 * `moved_this_tick`, so tests that press twice clear the flag or run the timer in between. The
 * result also matters: `level_ended` says that the board was replaced or the game stopped, `go_on`
 * that play continues.
 */
#include <gtest/gtest.h>

#include <QStringList>
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "support/board_map.h"

namespace delvaro {
namespace {

using testing::board_map;
using testing::build_board;
using testing::picture_of_map;
using testing::TestGame;

using Map = std::vector<std::string>;

constexpr ShiftState none{};
constexpr ShiftState with_shift{.shift = true};
constexpr ShiftState with_ctrl{.ctrl = true};
constexpr ShiftState with_ctrl_shift{.shift = true, .ctrl = true};
constexpr ShiftState with_alt{.alt = true};

// Compares a cell of the board image with a sprite in the sheet, pixel by pixel. It looks at the
// picture alone and so can differ from what the grid says, which several tests rely on.
bool shows(const TForm1& form, QPoint sprite_at, Position cell) {
  return form.Image1.image.copy(cell.x, cell.y, cell_size, cell_size) ==
         form.Image3.image.copy(sprite_at.x(), sprite_at.y(), cell_size, cell_size);
}

// `dx` and `dy` count cells, with y growing downwards, and `facing` is the sprite the player must
// show after the key.
struct Arrow {
  int key;
  int dx, dy;
  QPoint facing;
};
// Tests pick entries by position: 0 is left, 2 is right and 3 is down. A new order would change
// what they test.
const Arrow arrows[] = {
    {key_left, -1, 0, sprite::player_left},
    {key_up, 0, -1, sprite::player_up},
    {key_right, 1, 0, sprite::player_right},
    {key_down, 0, 1, sprite::player_down},
};

// A 7 x 7 room with the player in the middle, `n` next to him in the
// arrow's direction and `beyond` behind that; a spare diamond in a corner
// keeps the level going.
Map room(const Arrow& arrow, char n, char beyond) {
  Map map = {"#######", "#*....#", "#.....#", "#..P..#", "#.....#", "#.....#", "#######"};
  // Rows come first in the map. For the left arrow, `n` goes to row 3, column 2 and `beyond` to
  // row 3, column 1. Two cells from the middle is still inside the walls, and the corner diamond
  // is never overwritten.
  map[3 + arrow.dy][3 + arrow.dx] = n;
  map[3 + 2 * arrow.dy][3 + 2 * arrow.dx] = beyond;
  return map;
}

enum class Outcome { step, turn, snap, bomb_laid, push, life_lost };

// Gives outcomes a readable text, so that a failed comparison prints words instead of numbers.
const char* name(Outcome o) {
  switch (o) {
    case Outcome::step:
      return "step";
    case Outcome::turn:
      return "turn";
    case Outcome::snap:
      return "snap";
    case Outcome::bomb_laid:
      return "bomb laid";
    case Outcome::push:
      return "push";
    case Outcome::life_lost:
      return "life lost";
  }
  return "?";
}

// What the key did, read from the board alone.
Outcome outcome_of(const TForm1& form, const Map& before, const Arrow& arrow) {
  // The middle of the room, column 3 and row 3, is at (90, 90). The function therefore fits only
  // boards made by `room`, with the starting 3 lives and 5 bombs.
  const Position start{90, 90};
  const Position n{90 + arrow.dx * 30, 90 + arrow.dy * 30};
  const Cell was = testing::cell_of_char(before[3 + arrow.dy][3 + arrow.dx]);
  // This has to be asked first: a lost life rebuilds the board, and the cells looked at below
  // would then belong to the new one.
  if (TForm1::counter(form.Label4) < 3) return Outcome::life_lost;
  // A push also puts the player on the neighbour cell, so it is told from a step by the object now
  // lying one cell further. An empty neighbour is left out because the empty cell beyond would
  // look like a pushed one.
  if (form.player_position() == n && form.cell(3 + 2 * arrow.dx, 3 + 2 * arrow.dy) == was &&
      was != empty)
    return Outcome::push;
  if (form.player_position() == n) return Outcome::step;
  if (form.player_position() == start && form.cell_at(n) == bomb && was != bomb)
    return Outcome::bomb_laid;
  // The neighbour is gone but the player has not moved. A cell that was empty before does not
  // count, since there was nothing to take.
  if (form.player_position() == start && form.cell_at(n) == empty && was != empty)
    return Outcome::snap;
  // What is left can only be a turn, and that is verified here rather than assumed. EXPECT is used
  // because ASSERT cannot appear in a function that returns a value.
  EXPECT_EQ(board_map(form, 7, 7), before) << "a turn changes no cell";
  int diamonds = 0;
  for (const std::string& line : before)
    diamonds += static_cast<int>(std::count(line.begin(), line.end(), '*'));
  EXPECT_EQ((QStringList{form.Label4.caption, form.Label14.caption, form.Label2.caption}),
            (QStringList{"3", "5", QString::number(diamonds)}))
      << "a turn takes nothing and spends nothing";
  return Outcome::turn;
}

TEST(ArrowKeys, EachNeighbourAndModifierLeadsToItsAction) {
  enum Axis { both, sideways, upright };
  struct Row {
    char n;
    Axis axis;
    Outcome alone, shifted, ctrl;
  };
  using enum Outcome;
  // Stones and bombs have two rows each, since they can be pushed sideways but not up or down.
  // Ctrl lays a bomb on empty ground and on earth only; on pushable objects moved sideways the
  // modifiers make no difference.
  const Row table[] = {
      {'.', both, step, turn, bomb_laid}, {':', both, step, snap, bomb_laid},
      {'Y', both, life_lost, turn, turn}, {'O', both, life_lost, turn, turn},
      {'o', sideways, push, push, push},  {'b', sideways, push, push, push},
      {'o', upright, turn, turn, turn},   {'b', upright, turn, turn, turn},
      {'*', both, step, snap, turn},      {'#', both, turn, turn, turn},
      {'%', both, turn, turn, turn},      {'B', both, step, snap, turn},
      {'L', both, step, snap, turn},
  };
  struct Modifiers {
    ShiftState state;
    // A pointer to a member of `Row` picks the column of the table that holds for the modifier.
    // Alt shares the column of the bare key, and Ctrl with Shift that of Ctrl.
    Outcome Row::*column;
    const char* label;
  };
  const Modifiers modifiers[] = {{none, &Row::alone, "alone"},
                                 {with_alt, &Row::alone, "alt"},
                                 {with_shift, &Row::shifted, "shift"},
                                 {with_ctrl, &Row::ctrl, "ctrl"},
                                 {with_ctrl_shift, &Row::ctrl, "ctrl+shift"}};

  for (const Row& row : table) {
    for (const Arrow& arrow : arrows) {
      const bool is_sideways = arrow.dy == 0;
      // Skips arrows the row is not meant for; the other row for the same object covers them.
      if ((row.axis == sideways && !is_sideways) || (row.axis == upright && is_sideways)) continue;
      for (const Modifiers& m : modifiers) {
        SCOPED_TRACE(std::string("N ") + row.n + ", key " + std::to_string(arrow.key) + ", " +
                     m.label);
        // Every combination gets a new game, because the key before may have moved the player,
        // spent a bomb or used up the tick.
        TestGame game;
        TForm1& form = *game.form;
        const Map map = room(arrow, row.n, '.');
        build_board(form, map);

        EXPECT_EQ(form.arrow_key(arrow.key, m.state) == Flow::level_ended,
                  row.*m.column == life_lost);
        const Outcome expected = row.*m.column;
        EXPECT_STREQ(name(outcome_of(form, map, arrow)), name(expected));
        // After a lost life the player stands on a rebuilt board, so his facing says nothing about
        // the key.
        if (expected != life_lost) {
          EXPECT_TRUE(shows(form, arrow.facing, form.player_position())) << "player faces the key";
        }
        // The flag stays 0 only for a climb or descent against a wall, stone or bomb. A stone to
        // the right gives 1, the same stone above gives 0. Turning with Shift or Ctrl towards
        // other things uses the tick as well.
        const bool blocked = row.n == '#' || row.n == '%' || row.n == 'o' || row.n == 'b';
        // A lost life rebuilds the level, which clears the flag anyway.
        if (expected != life_lost) {
          EXPECT_EQ(form.moved_this_tick, (!is_sideways && blocked) ? 0 : 1);
        }
      }
    }
  }
}

TEST(ArrowKeys, PushNeedsAnEmptyCellBeyond) {
  // Earth stops a push just as a wall does, although the player himself could dig through it.
  // `arrows[2]` is the right arrow, so the object lies in column 4 and `beyond` in column 5.
  for (char beyond : {':', '*', 'o', 'b', '#', 'Y', 'B'}) {
    for (char object : {'o', 'b'}) {
      SCOPED_TRACE((std::string{object, beyond}));
      TestGame game;
      TForm1& form = *game.form;
      const Map map = room(arrows[2], object, beyond);
      build_board(form, map);
      EXPECT_EQ(form.arrow_key(key_right, none), Flow::go_on);
      EXPECT_EQ(board_map(form, 7, 7), map);
      EXPECT_TRUE(shows(form, sprite::player_right, {90, 90}));
    }
  }
}

TEST(ArrowKeys, BlockedSidewaysMoveUsesTheTickButABlockedClimbDoesNot) {
  {
    TestGame game;
    TForm1& form = *game.form;
    build_board(form, {"#####", "#.:*#", "##P.#", "#####"});
    // The wall on the left blocks the step, but the tick is used up, so the key up that follows
    // leaves the earth above in place.
    EXPECT_EQ(form.arrow_key(key_left, none), Flow::go_on);
    EXPECT_EQ(form.arrow_key(key_up, none), Flow::go_on);
    EXPECT_EQ(board_map(form, 5, 4), (Map{"#####", "#.:*#", "##P.#", "#####"}));
    // The tick clears the flag; the same key now digs.
    form.moved_this_tick = 0;
    EXPECT_EQ(form.arrow_key(key_up, none), Flow::go_on);
    EXPECT_EQ(board_map(form, 5, 4), (Map{"#####", "#.P*#", "##..#", "#####"}));
  }
  {
    TestGame game;
    TForm1& form = *game.form;
    build_board(form, {"#####", "#.#*#", "#:P.#", "#####"});
    // Here the wall is above. The blocked climb leaves the tick free, and the key left that
    // follows digs at once.
    EXPECT_EQ(form.arrow_key(key_up, none), Flow::go_on);
    EXPECT_EQ(form.arrow_key(key_left, none), Flow::go_on);
    EXPECT_EQ(board_map(form, 5, 4), (Map{"#####", "#.#*#", "#P..#", "#####"}));
    // A held key moves one cell per tick, never more.
    EXPECT_EQ(form.arrow_key(key_right, none), Flow::go_on);
    EXPECT_EQ(form.player_position(), (Position{30, 60}));
  }
}

TEST(ArrowKeys, AHeldArrowKeyMovesThePlayerOneCellPerTick) {
  TestGame game;
  TForm1& form = *game.form;
  build_board(form, {"#########", "#P.....*#", "#########"});
  for (int tick = 1; tick <= 3; ++tick) {
    // The key repeats far faster than the world ticks.
    for (int repeat = 0; repeat < 4; ++repeat) form.FormKeyDown(key_right, {});
    EXPECT_EQ(form.player_x, (1 + tick) * 30) << "tick " << tick;
    form.Timer1Timer();
  }
  EXPECT_EQ(board_map(form, 9, 3)[1], "#...P..*#");
}

TEST(ArrowKeys, KeysAreIgnoredWhileTheWorldStandsStillOrWhenNotArrows) {
  const Map map = {"#####", "#.P:#", "#####"};
  for (int key : {int{key_right}, int{key_enter}, 36, 41, int{key_f1}}) {
    for (bool timer_on : {false, true}) {
      // This is the one pair in which the key would rightly move the player.
      if (timer_on && key == key_right) continue;
      SCOPED_TRACE(std::to_string(key) + (timer_on ? " on" : " off"));
      TestGame game;
      TForm1& form = *game.form;
      build_board(form, map);
      form.Timer1.set_enabled(timer_on);
      // Building the board has marked areas as drawn. Taking them first means that a mark found
      // after the key comes from the key.
      form.Image1.take_dirty();
      EXPECT_EQ(form.arrow_key(key, none), Flow::go_on);
      EXPECT_EQ(board_map(form, 5, 3), map);
      EXPECT_EQ(form.moved_this_tick, 0);
      EXPECT_FALSE(form.Image1.has_dirty());
    }
  }
}

TEST(ArrowKeysChangeNothing, OnTheTitleScreenWhilePausedAfterTheGameOrWhileABoxIsOpen) {
  const Map map = {"#######", "#..:..#", "#.:P:*#", "#..:..#", "#######"};
  // Holds the values an arrow key could change, so that one comparison covers them together. The
  // drawn board is checked apart from it through the dirty marks.
  struct Snapshot {
    std::vector<std::string> board;
    Position player;
    QStringList counters;
    int moved;
    bool operator==(const Snapshot&) const = default;
  };
  auto snapshot = [](const TForm1& form) {
    return Snapshot{board_map(form, 7, 5), form.player_position(),
                    QStringList{form.Label4.caption, form.Label14.caption, form.Label2.caption},
                    form.moved_this_tick};
  };
  // Every arrow with every modifier, as FormKeyDown receives them.
  auto press_all = [](TForm1& form) {
    // The keys go through FormKeyDown rather than `arrow_key`, so that whatever it decides before
    // passing a key on is tested too.
    for (const Arrow& arrow : arrows)
      for (ShiftState modifiers : {none, with_shift, with_ctrl, with_ctrl_shift})
        form.FormKeyDown(arrow.key, modifiers);
  };
  struct Case {
    const char* situation;
    // Brings a new game into the situation. The title screen has no use for the map, so that entry
    // ignores it.
    void (*reach)(TestGame&, const Map&);
  };
  const Case cases[] = {
      {"title screen", [](TestGame& g, const Map&) { g.form->FormCreate(); }},
      {"paused",
       [](TestGame& g, const Map& m) {
         build_board(*g.form, m);
         g.form->FormKeyDown(key_pause, {});
       }},
      {"game over",
       [](TestGame& g, const Map& m) {
         build_board(*g.form, m);
         // With one life left, losing it ends the game instead of rebuilding the level.
         TForm1::set_counter(g.form->Label4, 1);
         (void)g.form->lose_life(Cause::caught_by_enemy);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.situation);
    TestGame game;
    TForm1& form = *game.form;
    c.reach(game, map);
    const Snapshot before = snapshot(form);
    form.Image1.take_dirty();
    press_all(form);
    EXPECT_EQ(snapshot(form), before);
    EXPECT_FALSE(form.Image1.has_dirty());
  }
  {
    SCOPED_TRACE("box open");
    TestGame game;
    TForm1& form = *game.form;
    build_board(form, map);
    // The checks sit in a callback that would pass unnoticed if no box opened. This flag proves
    // that it ran.
    bool checked = false;
    // The arrows pressed while the quit question waits for its answer.
    game.host->on_box = [&](const HeadlessHost::Box&) {
      const Snapshot before = snapshot(form);
      form.Image1.take_dirty();
      press_all(form);
      EXPECT_EQ(snapshot(form), before);
      EXPECT_FALSE(form.Image1.has_dirty());
      checked = true;
    };
    form.FormKeyDown(key_esc, {});
    EXPECT_TRUE(checked);
    EXPECT_TRUE(form.Timer1.enabled());
  }
}

TEST(ArrowKeys, APushOrALaidBombRestartsTheTicksIntervalAndOtherActionsDoNot) {
  struct Case {
    char n;
    int key;
    ShiftState modifiers;
    std::uint64_t restarts;
  };
  const Case cases[] = {
      {'o', key_right, none, 1},     {'b', key_left, with_shift, 1}, {':', key_up, with_ctrl, 1},
      {'.', key_down, with_ctrl, 1}, {':', key_right, none, 0},      {':', key_left, with_shift, 0},
      {'o', key_up, none, 0},        {'#', key_left, none, 0},       {'*', key_down, with_ctrl, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string{c.n} + " key " + std::to_string(c.key));
    // The key of each case is one of the four arrows, so the search finds an entry and its result
    // can be used without a check.
    const Arrow& arrow = *std::find_if(std::begin(arrows), std::end(arrows),
                                       [&](const Arrow& a) { return a.key == c.key; });
    TestGame game;
    TForm1& form = *game.form;
    build_board(form, room(arrow, c.n, '.'));
    // The board was started with the timer as well, so only the difference counts. `enabled` alone
    // would not show a restart, since the timer runs before and after.
    const std::uint64_t starts = form.Timer1.starts();
    EXPECT_EQ(form.arrow_key(c.key, c.modifiers), Flow::go_on);
    EXPECT_EQ(form.Timer1.starts() - starts, c.restarts);
    EXPECT_TRUE(form.Timer1.enabled());
  }
}

TEST(ArrowKeys, StepsAndSnapsCollectWhatTheyTake) {
  struct Case {
    char n;
    ShiftState modifiers;
    const char *lives, *bombs, *diamonds;
  };
  // From 3 lives, 5 bombs and the spare diamond, `B` adds five bombs, `L` one life, and a laid
  // bomb takes one. With `*` beside the player there are two diamonds at first, so 1 is left.
  const Case cases[] = {
      {'*', none, "3", "5", "1"},       {'*', with_shift, "3", "5", "1"},
      {'B', none, "3", "10", "1"},      {'B', with_shift, "3", "10", "1"},
      {'L', none, "4", "5", "1"},       {'L', with_shift, "4", "5", "1"},
      {':', with_shift, "3", "5", "1"}, {'.', with_ctrl, "3", "4", "1"},
      {':', with_ctrl, "3", "4", "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string{c.n} + (c.modifiers.shift ? " shift" : "") +
                 (c.modifiers.ctrl ? " ctrl" : ""));
    TestGame game;
    TForm1& form = *game.form;
    // With the down arrow the neighbour is column 3, row 4, which is (90, 120) on the board.
    build_board(form, room(arrows[3], c.n, '.'));
    EXPECT_EQ(form.arrow_key(key_down, c.modifiers), Flow::go_on);
    EXPECT_EQ(form.Label4.caption, c.lives);
    EXPECT_EQ(form.Label14.caption, c.bombs);
    EXPECT_EQ(form.Label2.caption, c.diamonds);
    // No used slot of the diamond table holds the cell any more.
    EXPECT_EQ(form.diamond_table.find({90, 120}), SlotTable::none);
    const bool moved = !c.modifiers.shift && !c.modifiers.ctrl;
    // A plain key moves the player into the cell, Ctrl leaves a bomb there and Shift an empty
    // cell. In the last two cases he stays where he was.
    EXPECT_EQ(form.cell(3, 4), moved ? player : c.modifiers.ctrl ? bomb : empty);
    EXPECT_EQ(form.cell(3, 3), moved ? empty : player);
    if (moved) {
      EXPECT_TRUE(shows(form, sprite::player_down, {90, 120}));
      EXPECT_TRUE(shows(form, sprite::black, {90, 90}));
    } else if (c.modifiers.ctrl) {
      EXPECT_TRUE(shows(form, sprite::bomb, {90, 120}));
      // A laid bomb needs a slot besides its grid cell, and it begins at rest.
      const int slot = form.bomb_table.find({90, 120});
      ASSERT_NE(slot, SlotTable::none);
      EXPECT_EQ(form.bomb_table.falling[slot], 0);
    } else {
      EXPECT_TRUE(shows(form, sprite::black, {90, 120}));
    }
  }
}

TEST(ArrowKeys, CtrlWithoutBombsInHandOnlyTurns) {
  TestGame game;
  TForm1& form = *game.form;
  // Earth is a cell where Ctrl would lay a bomb, so the empty hand is the reason that nothing
  // happens. The count must stay at 0 and not go below it.
  const Map map = room(arrows[0], ':', '.');
  build_board(form, map);
  TForm1::set_counter(form.Label14, 0);
  EXPECT_EQ(form.arrow_key(key_left, with_ctrl), Flow::go_on);
  EXPECT_EQ(board_map(form, 7, 7), map);
  EXPECT_EQ(form.Label14.caption, "0");
  EXPECT_EQ(form.bomb_table.live_count(), 0);
  EXPECT_TRUE(shows(form, sprite::player_left, {90, 90}));
}

TEST(ArrowKeys, PushMovesOnlyTheSlotsXAndKeepsItsFallingFlag) {
  for (char object : {'o', 'b'}) {
    SCOPED_TRACE(object);
    TestGame game;
    // The text "1" marks the single object as falling, so that a flag reset by the push would be
    // seen.
    TForm1& form = *game.form;
    // Nothing left to collect: a push is no reason to end the level.
    build_board(form, {"######", "#P" + std::string{object} + "..#", "######"}, {"1"});
    FallingTable& table = object == 'o' ? form.stone_table : form.bomb_table;
    const int slot = table.find({60, 30});
    ASSERT_NE(slot, SlotTable::none);

    EXPECT_EQ(form.arrow_key(key_right, none), Flow::go_on);
    EXPECT_EQ(board_map(form, 6, 3), (Map{"######", "#.P" + std::string{object} + ".#", "######"}));
    // The object is looked up by its slot number from before the push. Had it been removed and
    // added again, it could sit in another slot and have lost its flag.
    EXPECT_EQ(table.pos[slot], (Position{90, 30}));
    EXPECT_EQ(table.falling[slot], 1);
    EXPECT_EQ(table.live_count(), 1);
    EXPECT_EQ(form.blast_queue_a.live_count() + form.blast_queue_b.live_count(), 0);
    EXPECT_TRUE(shows(form, object == 'o' ? sprite::stone : sprite::bomb, {90, 30}));
    EXPECT_TRUE(shows(form, sprite::player_right, {60, 30}));
    EXPECT_TRUE(shows(form, sprite::black, {30, 30}));
    EXPECT_EQ(form.level_number, 1);
    EXPECT_TRUE(game.host->boxes.empty());
    EXPECT_TRUE(form.Timer1.enabled());

    // A step, though, looks whether anything is left, and nothing is.
    form.moved_this_tick = 0;
    EXPECT_EQ(form.arrow_key(key_left, none), Flow::level_ended);
    EXPECT_EQ(form.level_number, 2);
  }
}

TEST(ArrowKeys, BoardFollowsThePlayerOntoARecentringLine) {
  // Column 21 is a re-centring line; the player starts on column 20.
  Map map(3, std::string(60, '#'));
  // 20 walls, five cells and 35 walls make 60. The player is on column 20, the stone on 22 and the
  // diamond, which keeps the level going, on 24.
  map[1] = std::string(20, '#') + "P.o.*" + std::string(35, '#');
  for (ShiftState modifiers : {none, with_shift}) {
    TestGame game;
    TForm1& form = *game.form;
    build_board(form, map);
    EXPECT_EQ(form.Image1.left, TForm1::board_left_for(600, 1024));
    // With Shift the empty cell ahead only turns the player, so he stays at 600 and the board does
    // not move. Without it he steps to 630 and the board follows.
    EXPECT_EQ(form.arrow_key(key_right, modifiers), Flow::go_on);
    EXPECT_EQ(form.Image1.left, modifiers.shift ? TForm1::board_left_for(600, 1024)
                                                : TForm1::board_left_for(630, 1024));
    form.moved_this_tick = 0;
    // The push lands the player on column 22, off the line: the board stays.
    const int left = form.Image1.left;
    // The two rounds differ here: after a turn this is the first step, to 630, and after a step it
    // is the push, to 660.
    EXPECT_EQ(form.arrow_key(key_right, none), Flow::go_on);
    EXPECT_EQ(form.player_x, modifiers.shift ? 630 : 660);
    if (!modifiers.shift) {
      EXPECT_EQ(form.Image1.left, left);
    }
  }
  // If both positions gave the same left edge, the comparisons above would hold even without
  // re-centring.
  EXPECT_NE(TForm1::board_left_for(600, 1024), TForm1::board_left_for(630, 1024));
}

TEST(ArrowKeys, LastDiamondEndsTheLevelWithTheNextBoardAsItWasBuilt) {
  const Map next = {"######", "#.*o.#", "#P:Y.#", "######"};
  for (ShiftState modifiers : {none, with_shift}) {
    SCOPED_TRACE(modifiers.shift);
    TestGame game;
    TForm1& form = *game.form;
    // Level 2 is entry 1. It must be replaced before the key is pressed, since the end of level 1
    // builds it at once.
    form.level_pictures[1] = picture_of_map(next);
    build_board(form, {"#####", "#P*.#", "#####"});

    EXPECT_EQ(form.arrow_key(key_right, modifiers), Flow::level_ended);
    EXPECT_EQ(form.level_number, 2);
    EXPECT_EQ(game.host->boxes.size(), 1u);

    // A second game starts level 2 directly and serves as the measure. Anything the key still did
    // after the change of level, such as clearing a cell or drawing the player, would make grid,
    // tables or image differ.
    TestGame other;
    other.form->level_pictures[1] = picture_of_map(next);
    other.form->level_number = 2;
    other.form->startlevel();
    EXPECT_EQ(form.grid, other.form->grid);
    EXPECT_EQ(form.diamond_table.pos, other.form->diamond_table.pos);
    EXPECT_EQ(form.player_position(), other.form->player_position());
    EXPECT_EQ(form.Label2.caption, "1");
    EXPECT_EQ(form.Image1.image, other.form->Image1.image);
    EXPECT_EQ(form.moved_this_tick, 0);
  }
}

TEST(ArrowKeys, LastDiamondOfTheLastLevelEndsTheGameWithNothingMoreOfTheKeyDone) {
  const Map map = {"#####", "#P*.#", "#####"};
  for (ShiftState modifiers : {none, with_shift}) {
    SCOPED_TRACE(modifiers.shift);
    TestGame game;
    TForm1& form = *game.form;
    build_board(form, map);
    // Set after the board is built, so that the small map stays in use while the game believes it
    // is on the last level.
    form.level_number = 20;
    form.Image1.take_dirty();

    EXPECT_EQ(form.arrow_key(key_right, modifiers), Flow::level_ended);
    EXPECT_EQ(game.host->box_texts(), QStringList{text(Text::all_levels_passed, false)});
    EXPECT_EQ(form.halted, 1);
    EXPECT_EQ(form.level_number, 21);
    EXPECT_EQ(form.Label2.caption, "0");
    // The diamond is neither taken from its cell nor from its table, and
    // nothing is drawn: a step has moved only the player's position.
    EXPECT_EQ(board_map(form, 5, 3), map);
    EXPECT_NE(form.diamond_table.find({60, 30}), SlotTable::none);
    EXPECT_FALSE(form.Image1.has_dirty());
    // A step changes the position before the end of the level is found, whereas Shift takes the
    // diamond from where the player stands. That gives (60, 30) and (30, 30).
    EXPECT_EQ(form.player_position(), (modifiers.shift ? Position{30, 30} : Position{60, 30}));
  }
}

TEST(ArrowKeys, RunningIntoAnEnemyOnTheLastLifeEndsTheGameWithTheBoardAsItWas) {
  for (bool russian : {false, true}) {
    TestGame game;
    TForm1& form = *game.form;
    form.russian = russian;
    build_board(form, {"#####", "#PO*#", "#####"});
    // The last life matters: with more of them the level would be built again and the old board
    // could not be examined.
    TForm1::set_counter(form.Label4, 1);

    EXPECT_EQ(form.arrow_key(key_right, none), Flow::level_ended);
    EXPECT_EQ(form.Label4.caption, "0");
    EXPECT_EQ(game.host->box_texts(),
              QStringList{russian ? QString::fromUtf8("Вы натолкнулись на врага\r\nВы проиграли")
                                  : QString("You have encountered an enemy\r\nYou have lost")});
    EXPECT_EQ(form.halted, 1);
    EXPECT_FALSE(form.Timer1.enabled());
    EXPECT_EQ(board_map(form, 5, 3), (Map{"#####", "#PO*#", "#####"}));
    // Grid and picture still show the player on his old cell, looking down, while his stored
    // position is already that of the enemy.
    EXPECT_TRUE(shows(form, sprite::player_down, {30, 30}));
    EXPECT_TRUE(shows(form, kind_of(olive_enemy).sprite, {60, 30}));
    EXPECT_EQ(form.player_position(), (Position{60, 30}));
    EXPECT_EQ(form.arrow_key(key_right, none), Flow::go_on);  // ignored from now on
    EXPECT_EQ(form.Label4.caption, "0");
  }
}

TEST(ArrowKeys, GridAndTablesDisagreeingLosesNothingElse) {
  {  // A stone the stone table does not know is pushed off the board.
    TestGame game;
    TForm1& form = *game.form;
    build_board(form, {"######", "#Po..#", "######"});
    // Freeing the slot leaves the stone in the grid alone. The push empties its cell but has no
    // slot to move, so no stone appears at (90, 30).
    ASSERT_TRUE(form.stone_table.remove({60, 30}));
    EXPECT_EQ(form.arrow_key(key_right, none), Flow::go_on);
    EXPECT_EQ(board_map(form, 6, 3), (Map{"######", "#.P..#", "######"}));
    EXPECT_TRUE(shows(form, sprite::black, {90, 30}));
    EXPECT_TRUE(form.Timer1.enabled());
  }
  {  // A full bomb table: the bomb leaves the hand but is not laid.
    TestGame game;
    TForm1& form = *game.form;
    build_board(form, {"#####", "#P:.#", "#####"});
    // Filling every slot leaves no free one. The position is column 59, row 39, far from the small
    // board, so no slot matches a cell used here.
    for (int slot = 0; slot < table_capacity; ++slot) form.bomb_table.pos[slot] = {1770, 1170};
    form.Image1.take_dirty();
    EXPECT_EQ(form.arrow_key(key_right, with_ctrl), Flow::go_on);
    EXPECT_EQ(form.Label14.caption, "4");
    EXPECT_EQ(board_map(form, 5, 3), (Map{"#####", "#P:.#", "#####"}));
    EXPECT_TRUE(shows(form, sprite::earth, {60, 30}));
    EXPECT_TRUE(shows(form, sprite::player_right, {30, 30}));
    EXPECT_TRUE(form.Timer1.enabled());
  }
  {  // A diamond without a slot is collected all the same; other slots stay.
    TestGame game;
    TForm1& form = *game.form;
    build_board(form, {"######", "#P**.#", "######"});
    ASSERT_TRUE(form.diamond_table.remove({60, 30}));
    EXPECT_EQ(form.arrow_key(key_right, none), Flow::go_on);
    EXPECT_EQ(form.Label2.caption, "1");
    EXPECT_EQ(board_map(form, 6, 3), (Map{"######", "#.P*.#", "######"}));
    // The missing slot of the collected diamond must not lead to the removal of another. Its
    // neighbour keeps its entry.
    EXPECT_NE(form.diamond_table.find({90, 30}), SlotTable::none);
  }
}

TEST(ArrowKeys, AtAnOpenEdgeTheBoardEndsAsIfWalled) {
  // An external level without a wall ring.
  struct Case {
    int column, row;
    int key;
    ShiftState modifiers;
    QPoint facing;
  };
  const Case cases[] = {
      {0, 5, key_left, none, sprite::player_left},
      {58, 5, key_right, none, sprite::player_right},  // a stone on the edge is not pushed off
      {5, 0, key_up, with_shift, sprite::player_up},
      {5, 39, key_down, with_ctrl, sprite::player_down},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    Map map(rows, std::string(columns, '.'));
    map[c.row][c.column] = 'P';
    if (c.key == key_right) map[c.row][c.column + 1] = 'o';
    TestGame game;
    TForm1& form = *game.form;
    build_board(form, map);
    EXPECT_EQ(form.arrow_key(c.key, c.modifiers), Flow::go_on);
    EXPECT_EQ(board_map(form, columns, rows), map);
    EXPECT_EQ(form.player_position(), (Position{c.column * 30, c.row * 30}));
    // Ctrl at the lower edge must not spend a bomb, since there is no cell to lay it on.
    EXPECT_EQ(form.Label14.caption, "5");
    EXPECT_TRUE(shows(form, c.facing, form.player_position()));
  }
}

}  // namespace
}  // namespace delvaro
