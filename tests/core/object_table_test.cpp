/*
 * Checks the slot tables that hold the objects of a board, then the counters kept in captions and
 * the access to grid cells. A slot is free when its x is -1, add takes the lowest free slot, and a
 * full table answers with SlotTable::none. Tables are reset before their first use.
 */
#include "world/object_table.h"

#include <gtest/gtest.h>

#include "support/board_map.h"

namespace delvaro {
namespace {

TEST(ObjectTable, RemovedSlotIsTheFirstReusedAndYStaysBehind) {
  FallingTable table;
  table.reset();
  for (int i = 0; i < 3; ++i) ASSERT_EQ(table.add({i * 30, 60}, 0), i);
  EXPECT_TRUE(table.remove({30, 60}));
  // Freeing a slot only sets x to -1. The old y of 60 stays, so code that looks for free slots
  // must test x alone.
  EXPECT_EQ(table.pos[1].x, -1);
  EXPECT_EQ(table.pos[1].y, 60);
  // The freed slot no longer matches {30, 60}, so a second remove finds nothing.
  EXPECT_FALSE(table.remove({30, 60}));
  EXPECT_EQ(table.add({90, 90}, 1), 1);
  EXPECT_EQ(table.falling[1], 1);
  EXPECT_EQ(table.live_count(), 3);
}

TEST(ObjectTable, EveryAddTakesTheLowestFreeSlotWhateverCameBefore) {
  // Adds, removes, frees, moves and resets in a fixed pseudo-random order;
  // each add must land where a walk from slot 0 finds the first free slot.
  FallingTable table;
  table.reset();
  std::uint32_t seed = 12345;
  // Unsigned arithmetic wraps, so the sequence is the same on every run. The lowest eight bits are
  // dropped because they repeat after short periods in a generator of this kind.
  auto next = [&seed](std::uint32_t below) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % below;
  };
  // The slow but obvious answer that add is measured against. It reads the positions directly and
  // knows nothing of any bookkeeping inside the table.
  auto lowest_free = [&table] {
    for (int i = 0; i < table_capacity; ++i)
      if (table.pos[i].x == -1) return i;
    return int{SlotTable::none};
  };
  for (int step = 0; step < 60000; ++step) {
    // Out of 100 steps about 60 add, 20 free a slot, 15 remove by position and 4 move. A reset
    // needs two draws, 1 in 100 and then 1 in 20, so about 30 are expected in 60000 steps.
    const std::uint32_t what = next(100);
    const Position at{static_cast<int>(next(60)) * 30, static_cast<int>(next(40)) * 30};
    if (what < 60) {
      const int expected = lowest_free();
      ASSERT_EQ(table.add(at, 0), expected) << "step " << step;
    } else if (what < 80) {
      const int slot = static_cast<int>(next(table_capacity));
      if (table.live(slot)) table.free(slot);
    } else if (what < 95) {
      table.remove(at);
    } else if (what < 99) {
      // A rule moving an object writes its new position in place.
      const int slot = static_cast<int>(next(table_capacity));
      // This bypasses the methods of the table, so its search for a free slot must not depend on
      // being told about moves.
      if (table.live(slot)) table.pos[slot] = at;
    } else if (next(20) == 0) {
      table.reset();
    }
  }
  EXPECT_GT(table.live_count(), 0);
}

TEST(ObjectTable, FindTakesTheLowestSlotAtAPosition) {
  EnemyTable table;
  table.reset();
  table.add({0, 0}, heading_up);
  table.add({30, 30}, heading_left);
  table.add({30, 30}, heading_down);
  EXPECT_EQ(table.find({30, 30}), 1);
  EXPECT_EQ(table.find({30, 0}), SlotTable::none);
}

// Dropping is silent: add returns none, nothing is stored and the live count stays at the
// capacity.
TEST(ObjectTable, FullTableAndFullQueueDropWhatComes) {
  FallingTable bombs;
  bombs.reset();
  BlastQueue queue;
  queue.reset();
  for (int i = 0; i < table_capacity; ++i) {
    // Walks over the 58 columns inside a wall ring, row by row. Index 59, for example, gives {60,
    // 60}.
    bombs.add({30 + (i % 58) * 30, 30 + (i / 58) * 30}, 0);
    queue.add({30, 30});
  }
  EXPECT_EQ(bombs.add({0, 0}, 1), SlotTable::none);
  EXPECT_EQ(queue.add({0, 0}), SlotTable::none);
  EXPECT_EQ(bombs.find({0, 0}), SlotTable::none);
  EXPECT_EQ(bombs.live_count(), table_capacity);
}

TEST(ObjectTable, VisitSeesSlotsByTheirStateWhenReachedAndStopsWhenTheLevelEnds) {
  FallingTable table;
  table.reset();
  table.add({0, 0}, 0);
  table.add({30, 0}, 0);
  table.add({60, 0}, 0);
  std::vector<int> seen;
  // While slot 0 is visited, slot 1 is freed and filled again and slot 3 is added. The visit
  // decides on each slot only when it gets there, so all four are seen.
  const Flow flow = table.visit_all([&](int slot) {
    seen.push_back(slot);
    if (slot == 0) {
      table.free(1);           // not reached any more
      table.add({90, 0}, 0);   // fills slot 1 again: seen
      table.add({120, 0}, 0);  // slot 3, later: seen
    }
    return slot == 3 ? Flow::level_ended : Flow::go_on;
  });
  EXPECT_EQ(flow, Flow::level_ended);
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3}));
}

// A counter is nothing but the text of its label. It may fall below zero, and text that is no
// number counts as 0.
TEST(Counters, CaptionsCountAndNonNumbersReadAsZero) {
  testing::TestGame game;
  Label& lives = game.form->Label4;
  lives.caption = "1";
  TForm1::change_counter(lives, -1);
  EXPECT_EQ(lives.caption, "0");
  TForm1::change_counter(lives, -1);
  EXPECT_EQ(lives.caption, "-1");
  lives.caption = "x";
  EXPECT_EQ(TForm1::counter(lives), 0);
}

TEST(Cells, OutsideTheBoardReadsAsWallAndIsNeverWritten) {
  testing::TestGame game;
  TForm1& form = *game.form;
  form.grid.fill(empty);
  // Cells are stored by column, 40 to each. Without a range check {3, 40} would be index 160, the
  // top of column 4, and {3, -1} would be index 119, the bottom of column 2, so both would
  // silently hit a neighbour.
  for (auto [column, row] : {std::pair{-1, 0}, {60, 5}, {3, -1}, {3, 40}}) {
    EXPECT_EQ(form.cell(column, row), wall);
    form.set_cell(column, row, stone);
  }
  for (std::uint8_t code : form.grid) ASSERT_EQ(code, empty);
  form.set_cell(2, 3, stone);
  // Column 2, row 3 is index 2 * 40 + 3 = 83.
  EXPECT_EQ(form.grid[2 * 40 + 3], stone);
}

}  // namespace
}  // namespace delvaro
