// The sound effects the game asks for: each at the event that makes it and
// nowhere else, and each at most once per key press or tick.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/board_map.h"

namespace delvaro {
namespace {

using testing::Board;
using Map = std::vector<std::string>;
using Sounds = std::vector<Sound>;

// One event and the effects it must start, in order.
struct Step {
  // The test loop branches on kind: key_code and shift are read for a key and ignored for a tick.
  enum Kind { key, tick } kind;
  int key_code = 0;
  ShiftState shift{};
  // An empty list demands silence: an unexpected sound fails the comparison just as a missing one
  // does.
  Sounds expected;
};

// The modifier comes last so that plain presses can leave it out. The braces fill Step in the
// order its fields are declared, so reordering those would break both helpers.
Step press(int key_code, Sounds expected, ShiftState shift = {}) {
  return {Step::key, key_code, shift, std::move(expected)};
}
Step tick(Sounds expected) {
  return {Step::tick, 0, {}, std::move(expected)};
}

// In the cases below Shift with an arrow is the snap, and Ctrl with an arrow lays a bomb.
constexpr ShiftState with_shift{true, false, false};
constexpr ShiftState with_ctrl{false, true, false};

// Joins the names in order, repeats included, so one string comparison checks which sounds came,
// how often and in what sequence, and a failure prints readable names. No sounds give an empty
// string.
std::string names_of(const Sounds& sounds) {
  std::string names;
  for (const Sound sound : sounds) names += std::string(sound_name(sound)) + " ";
  return names;
}

// One scenario on a board of its own. The steps share that board, so each starts from what the
// earlier ones left: in the snap case the first two presses bring the player next to the second
// diamond.
struct CueCase {
  const char* event;
  Map map;
  Map marks;  // objects set falling, enemies' headings
  std::vector<Step> steps;
  // Comes last so that cases can omit it. The final case sets 20, where taking the last diamond
  // gives game_completed instead of level_completed.
  int level = 1;
};

// Every map keeps a diamond or an enemy walled in below it unless the case
// is about the level's end, so that the level goes on.
const std::vector<CueCase> cue_cases = {
    {"a step through earth or into the open is silent",
     {"#####", "#P:.#", "#####", "*"},
     {},
     {press(key_right, {}), tick({}), press(key_right, {}), tick({}), press(key_right, {})}},
    {"a diamond taken by a step and by a snap",
     {"######", "#P*:*#", "######", "*"},
     {},
     {press(key_right, {Sound::diamond}), tick({}), press(key_right, {}), tick({}),
      press(key_right, {Sound::diamond}, with_shift)}},
    {"a bomb box and an extra life taken, stepped on and snapped",
     {"#####", "#PBL#", "#####", "*"},
     {},
     {press(key_right, {Sound::pickup}), tick({}), press(key_right, {Sound::pickup}, with_shift)}},
    {"a bomb laid, and none where there is no room",
     {"#####", "#P:.#", "#%###", "*"},
     {},
     {press(key_right, {Sound::bomb_laid}, with_ctrl), tick({}), press(key_down, {}, with_ctrl)}},
    {"a stone pushed, and not once it meets the wall",
     {"######", "#Po..#", "######", "*"},
     {},
     {press(key_right, {Sound::push}), tick({}), press(key_right, {Sound::push}), tick({}),
      press(key_right, {})}},
    {"a bomb pushed", {"#####", "#Pb.#", "#####", "*"}, {}, {press(key_right, {Sound::push})}},
    {"a stone and a diamond land when they stop falling, not while they fall or rest",
     {"#####", "#o.*#", "#...#", "#:.:#", "#P###", "*"},
     {},
     {tick({}), tick({Sound::landing}), tick({}), tick({})}},
    {"a stone that rolls off another lands where it stops",
     {"#####", "#o..#", "#o..#", "#::.#", "#P:.#", "#####", "*"},
     {},
     {tick({}), tick({}), tick({Sound::landing}), tick({})}},
    {"an enemy crushed by a falling stone",
     {"#####", "#o..#", "#...#", "#Y..#", "#%%%#", "#P..#", "#####", "*"},
     {".....", ".....", ".....", ".4...", ".....", ".....", "....."},
     {tick({}), tick({Sound::enemy_killed}), tick({Sound::landing})}},
    {"a falling bomb goes off; the blast kills an enemy",
     {"######", "#b...#", "#....#", "#:Y%.#", "#:%%.#", "#P...#", "######", "*"},
     {"......", "......", "......", "..2...", "......", "......", "......"},
     {tick({}), tick({Sound::blast, Sound::enemy_killed}), tick({})}},
    {"a burst: three stones landing and two bombs going off in one tick sound once each",
     {"########", "#ooo.bb#", "#......#", "#:::.::#", "#P.....#", "########", "*"},
     {"........", ".....11.", "........", "........", "........", "........", "........"},
     {tick({}), tick({Sound::landing, Sound::blast})}},
    {"the player lost, crushed by a falling stone",
     {"#####", "#o..#", "#...#", "#P..#", "#####", "*"},
     {},
     {tick({}), tick({Sound::life_lost})}},
    {"the player caught by an enemy",
     {"#####", "#PY.#", "#####", "*"},
     {".....", "..4..", ".....", "....."},
     {tick({Sound::life_lost})}},
    {"the player walking into an enemy",
     {"#####", "#PO.#", "#%###", "*"},
     {".....", "..2..", ".....", "....."},
     {press(key_right, {Sound::life_lost})}},
    {"the last diamond taken completes the level",
     {"#####", "#P*.#", "#####"},
     {},
     {press(key_right, {Sound::diamond, Sound::level_completed})}},
    {"the last enemy blown up completes the level",
     {"######", "#b...#", "#....#", "#:Y%.#", "#:%%.#", "#P...#", "######"},
     {"......", "......", "......", "..2...", "......", "......", "......"},
     {tick({}), tick({Sound::blast, Sound::enemy_killed, Sound::level_completed})}},
    {"the last diamond of the last level ends the game",
     {"#####", "#P*.#", "#####"},
     {},
     {press(key_right, {Sound::diamond, Sound::game_completed})},
     20},
};

// Keys go straight to FormKeyDown and ticks to Timer1Timer, so the test waits for no timer and can
// tie every sound to the step that made it.
TEST(SoundCues, EachEffectSoundsAtItsEventOnlyAndOncePerKeyOrTick) {
  for (const CueCase& c : cue_cases) {
    SCOPED_TRACE(c.event);
    Board board;
    Map marks = c.marks;
    board.build(c.map, marks.empty() ? Map{} : marks);
    board.f.level_number = c.level;
    board.f.Panel1.visible = true;
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      SCOPED_TRACE("step " + std::to_string(i + 1));
      const Step& step = c.steps[i];
      // Without this the sounds of earlier steps would still be in the list, and a silent step
      // after a noisy one would fail.
      board.host->sounds.clear();
      if (step.kind == Step::key)
        board.f.FormKeyDown(step.key_code, step.shift);
      else
        board.f.Timer1Timer();
      EXPECT_EQ(names_of(board.host->sounds), names_of(step.expected));
    }
  }
}

TEST(SoundCues, TheSameEffectSoundsAgainInTheNextEvent) {
  // Two diamonds taken one per key press: two sounds, where two taken
  // within one key press could only make one.
  Board board;
  // The diamond in the bottom row is out of reach and keeps the level going. Without it the second
  // diamond taken would be the last one and would add level_completed to the list.
  board.build({"######", "#P**:#", "######", "*"});
  board.f.FormKeyDown(key_right, {});
  // The player moves once per tick, so without this the second press would leave him where he is,
  // with the second diamond untaken.
  board.f.Timer1Timer();
  board.f.FormKeyDown(key_right, {});
  // The list is not cleared between the two presses, so it has to hold both sounds.
  EXPECT_EQ(names_of(board.host->sounds), names_of({Sound::diamond, Sound::diamond}));
}

}  // namespace
}  // namespace delvaro
