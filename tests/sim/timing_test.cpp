// The timing check of a solution: which waits may move and by how much, on
// small levels of their own.

#include "sim/timing.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "sim/script.h"
#include "support/board_map.h"

namespace delvaro::sim {
namespace {

// The line, tick and length of every wait of a script.
std::vector<std::tuple<int, int, int>> waits_of(const char* script) {
  std::vector<std::tuple<int, int, int>> found;
  for (const Wait& wait : find_waits(parse_script(QByteArray(script)).commands))
    found.emplace_back(wait.line, wait.tick, wait.length);
  return found;
}

TEST(Timing, AWaitIsTwoOrMoreTicksInARowBeforeAKey) {
  using Found = std::vector<std::tuple<int, int, int>>;
  // One tick before a key is a deadline; ticks after the last key lead to
  // no key.
  EXPECT_EQ(waits_of("key Down\ntick\nkey Down\ntick 3\n"), Found{});
  EXPECT_EQ(waits_of("tick 2\nkey Right\n"), (Found{{2, 2, 2}}));
  // Tick lines in a row make one wait, comments between them included.
  EXPECT_EQ(waits_of("key Down\ntick\n# wait for the stone\ntick\ntick 3\nkey Up\ntick\nkey Up\n"),
            (Found{{6, 5, 5}}));
  EXPECT_EQ(waits_of("tick 4\nkey Left\ntick\nkey Left\ntick\ntick\nkey Right shift\n"),
            (Found{{2, 4, 4}, {7, 7, 2}}));
}

// A level picture of the map played by `solution` through the check.
LevelTiming time_map(const std::vector<std::string>& map, const char* solution) {
  QTemporaryDir folder;
  const QString picture = QDir(folder.path()).filePath(QStringLiteral("level.bmp"));
  EXPECT_TRUE(testing::picture_of_map(map).save(picture, "BMP"));
  LevelToTime level;
  level.level = 1;
  level.last_level = true;
  level.name = QStringLiteral("solution");
  level.solution = solution;
  const std::vector<LevelTiming> timed = time_levels({level}, picture);
  EXPECT_EQ(timed.size(), 1u);
  return timed.empty() ? LevelTiming{} : timed[0];
}

std::vector<std::pair<int, int>> slack_of(const LevelTiming& timing) {
  std::vector<std::pair<int, int>> slack;
  for (const WaitTiming& wait : timing.waits) slack.emplace_back(wait.earlier, wait.later);
  return slack;
}

// A stone drops down the shaft from the start; the player must be past the
// shaft's foot before it lands there, and a stone lying there blocks the
// diamond (nothing can be pushed into it).
const std::vector<std::string> shaft = {
    "#########", "#####o###", "#####.###", "#####.###", "#####.###", "#####.###", "#####.###",
    "#####.###", "#####.###", "#####.###", "#####.###", "#P....*##", "#########"};

TEST(Timing, AWaitThatMustHitItsTickIsAWindowAndTheWaitsBeforeItMoveFreely) {
  const LevelTiming timing = time_map(shaft,
                                      "tick 2\nkey Right\ntick 2\nkey Right\ntick 2\nkey "
                                      "Right\ntick 2\nkey Right\ntick\nkey Right\n");
  ASSERT_TRUE(timing.failure.isEmpty()) << timing.failure.toStdString();
  EXPECT_EQ(timing.par, 9);
  // Under the shaft on tick 8 at the latest. A wait of two may come one tick
  // sooner; a longer one is taken back by the waits after it, each down to
  // a single tick, so the last key still comes in time while they can.
  EXPECT_EQ(slack_of(timing), (std::vector<std::pair<int, int>>{{1, 3}, {1, 2}, {1, 1}, {1, 0}}));
  EXPECT_EQ(timing.windows(), 1);
  EXPECT_TRUE(timing_report(timing).contains(
      QStringLiteral("window: line 8, tick 8, wait 2, slack earlier 1, later 0")));
}

TEST(Timing, AWaitWithNothingComingMovesThreeTicksEachWay) {
  const LevelTiming timing =
      time_map({"#######", "#P:::*#", "#######"},
               "tick 5\nkey Right\ntick\nkey Right\ntick\nkey Right\ntick\nkey Right\n");
  ASSERT_TRUE(timing.failure.isEmpty()) << timing.failure.toStdString();
  EXPECT_EQ(slack_of(timing), (std::vector<std::pair<int, int>>{{3, 3}}));
  EXPECT_EQ(timing.windows(), 0);
}

TEST(LevelMeasures, LooseDiamondsAndEarthFromTheStartMapMopUpFromThePlay) {
  // The left diamond has nothing but earth around it; the right one has the
  // wall within two cells.
  LevelTiming timing = time_map({"##########", "#::::::::#", "#::::::::#", "#::*:::*:#",
                                 "#::::::::#", "#::::::::#", "#P.......#", "##########"},
                                "key Right\ntick\nkey Right\ntick\nkey Up\ntick\nkey Up\ntick\n"
                                "key Up\ntick\nkey Right\ntick\nkey Right\ntick\nkey Right\ntick\n"
                                "key Right\n");
  ASSERT_TRUE(timing.failure.isEmpty()) << timing.failure.toStdString();
  EXPECT_EQ(timing.loose_diamonds, 1);
  EXPECT_EQ(timing.earth_cells, 38);
  EXPECT_DOUBLE_EQ(timing.earth_share(), 38.0 / 2400);
  EXPECT_EQ(timing.mop_up_ticks, 0);  // no enemy at all

  // The stone kills the sleeping enemy on tick 2; the diamond is taken
  // after tick 6, still falling the stone would kill the player under it.
  timing = time_map({"########", "##o#####", "##.#####", "#:Y:*::#", "#P:::::#", "########"},
                    "tick 3\nkey Right\ntick\nkey Right\ntick\nkey Right\ntick\nkey Up\n");
  ASSERT_TRUE(timing.failure.isEmpty()) << timing.failure.toStdString();
  EXPECT_EQ(timing.par, 6);
  EXPECT_EQ(timing.mop_up_ticks, 4);
  EXPECT_EQ(slack_of(timing), (std::vector<std::pair<int, int>>{{0, 3}}));
}

TEST(Timing, ASolutionThatDoesNotWinOrALevelBuiltOtherwiseIsToldAndNotTimed) {
  LevelTiming timing =
      time_map(shaft,
               "tick 2\nkey Right\ntick 2\nkey Right\ntick 2\nkey Right\ntick 3\nkey "
               "Right\ntick\nkey Right\n");
  EXPECT_TRUE(timing.failure.contains(QStringLiteral("a life lost on tick 10, before line 10")))
      << timing.failure.toStdString();
  EXPECT_TRUE(timing.waits.empty());
  timing = time_map({"#######", "#P:::*#", "#######"}, "tick 5\nkey Right\n");
  EXPECT_TRUE(timing.failure.contains(QStringLiteral("not completed by the end")))
      << timing.failure.toStdString();
  timing = time_map({"#######", "#P:::*#", "#######"}, "tick 5\nkey Sideways\n");
  EXPECT_TRUE(timing.failure.startsWith(QStringLiteral("solution:2: ")))
      << timing.failure.toStdString();
}

}  // namespace
}  // namespace delvaro::sim
