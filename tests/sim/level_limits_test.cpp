// The level limits and the list of levels still short of them.

#include "sim/level_limits.h"

#include <gtest/gtest.h>

namespace delvaro::sim {
namespace {

// A level with its measures; `windows` are the key lines of its
// single-tick windows.
LevelTiming level_of(int level, int loose, int mop_up_ticks, int earth_cells,
                     std::vector<int> windows = {}) {
  // The par is the same for all rows, so a row stands or falls by its loose diamonds, mop-up,
  // earth and windows.
  LevelTiming timing;
  timing.level = level;
  timing.par = 100;
  timing.loose_diamonds = loose;
  timing.mop_up_ticks = mop_up_ticks;
  timing.earth_cells = earth_cells;
  // A wait with slack both ways beside every window.
  timing.waits.push_back({Wait{0, 1, 5, 4}, 2, 3});
  // No slack on the earlier side is enough to make a wait count as a window, though it could come
  // 2 ticks later; the wait above, with 2 and 3, is not counted.
  for (const int line : windows) timing.waits.push_back({Wait{0, line, line, 3}, 0, 2});
  return timing;
}

// Runs the limits on one level alone, with its header filed under the same level number. The list
// must parse first, so that a slip in a row's list shows as such and not as a puzzling complaint.
// EXPECT is used because ASSERT cannot leave a function that returns a value.
QStringList check(const LevelTiming& level, const char* header, const char* pending) {
  const PendingList list = parse_pending_list(QByteArray(pending));
  EXPECT_TRUE(list.error.isEmpty()) << list.error.toStdString();
  return check_limits({level}, {{level.level, parse_level_header(QByteArray(header))}}, list);
}

TEST(LevelLimits, ALevelMeetsItsLimitsOrIsListedWithFiguresThatMayOnlyGetBetter) {
  // The board has 2400 cells, so 1944 / 2400 is 0.81, the first whole percent over the limit of
  // 80; the 1920 in the first row is exactly 80 % and still passes.
  const int earth_81 = 1944;  // 81 % of the board
  struct Case {
    LevelTiming level;
    const char* header;
    const char* pending;
    // The complaints in full and in order; empty means the level passes. A listed figure passes
    // while it is over the limit but no worse than recorded: loose 5 under a recorded 6 is silent,
    // 7 is worse, and 3 meets the limit of 4, so its entry has to go.
    QStringList expected;
  } cases[] = {
      {level_of(3, 4, 25, 1920), "", "", {}},
      {level_of(3, 5, 26, earth_81),
       "; Level 3: Pit\n",
       "",
       {"level 3: earth 81 breaks its limit 80", "level 3: loose 5 breaks its limit 4",
        "level 3: mop-up 26 breaks its limit 25"}},
      {level_of(3, 5, 30, earth_81),
       "; Level 3: Pit\n; Earth: the whole level is one big dig\n",
       "level 3: loose 6, mop-up 30.0",
       {}},
      {level_of(3, 7, 20, 0),
       "",
       "level 3: loose 6",
       {"level 3: loose 7 is worse than the 6 the list of pending levels records"}},
      {level_of(3, 3, 31, 0),
       "",
       "level 3: loose 6, mop-up 31.4",
       {"level 3: loose 3 now meets its limit: take \"loose 6\" off its line in the list of "
        "pending levels"}},
      // Level 1 may time its keys as it likes; 2 to 10 may not at all.
      {level_of(1, 0, 0, 0, {40, 50, 60}), "", "", {}},
      {level_of(7, 0, 0, 0, {40}),
       "; Timing: line 40 the stone\n",
       "",
       {"level 7: windows 1 breaks its limit 0"}},
      // 11 to 20: two at most, each named.
      {level_of(12, 0, 0, 0, {40, 50}),
       "; Timing: line 40 the patrol\n; Timing: line 50 again\n",
       "",
       {}},
      {level_of(12, 0, 0, 0, {40, 50}),
       "; Timing: line 40 the patrol\n",
       "",
       {"level 12: unnamed 1 breaks its limit 0"}},
      {level_of(12, 0, 0, 0, {40, 50, 60}),
       "; Timing: line 40 a\n; Timing: line 50 b\n; Timing: line 60 c\n",
       "",
       {"level 12: windows 3 breaks its limit 2"}},
      // A header must name what is there and say what it means.
      {level_of(12, 0, 0, 0, {}),
       "; Timing: line 41 the patrol\n; Earth:\n",
       "",
       {"level 12: the header's \"; Earth:\" gives no reason",
        "level 12: the header names line 41, which is no single-tick window"}},
      {level_of(12, 0, 0, 0, {}),
       "; Timing: the patrol\n",
       "",
       {"level 12: the header's \"; Timing: the patrol\" does not say \"line N\" and what is "
        "timed there"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(check(c.level, c.header, c.pending), c.expected)
        << "level " << c.level.level << ", header " << c.header << ", list " << c.pending;
}

TEST(LevelLimits, TheListOfPendingLevelsIsRefusedWholeWithTheLineAtFault) {
  // Comment lines and empty lines are skipped, and a figure may have a decimal part.
  const PendingList good = parse_pending_list(
      "# levels not there yet\n\nlevel 2: loose 6\nlevel 19: mop-up 53.6, windows 5\n");
  EXPECT_TRUE(good.error.isEmpty());
  EXPECT_EQ(good.levels,
            (std::map<int, Figures>{
                {2, {{QStringLiteral("loose"), 6}}},
                {19, {{QStringLiteral("mop-up"), 53.6}, {QStringLiteral("windows"), 5}}}}));
  // Each list opens with a good line and fails on its second, by a level given twice, a level 21,
  // an unknown figure, a figure given twice, no figure, or a missing "level".
  for (const char* bad :
       {"level 2: loose 6\nlevel 2: windows 1\n", "level 2: loose 6\nlevel 21: loose 5\n",
        "level 2: loose 6\nlevel 3: slack 5\n", "level 2: loose 6\nlevel 3: loose 5, loose 4\n",
        "level 2: loose 6\nlevel 3:\n", "level 2: loose 6\n3 loose 5\n"}) {
    const PendingList list = parse_pending_list(QByteArray(bad));
    EXPECT_TRUE(list.error.startsWith(QStringLiteral("2: "))) << bad << list.error.toStdString();
    // The good first line must be gone too, so that no half-read list is ever used.
    EXPECT_TRUE(list.levels.empty()) << bad;
  }
}

}  // namespace
}  // namespace delvaro::sim
