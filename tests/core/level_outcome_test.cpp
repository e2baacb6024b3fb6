/*
 * Checks what win_check and lose_life do when a level is won or a life is lost. The tests put a
 * form into a chosen state with small text maps and directly set counters, make the call, then
 * compare the returned Flow, the message boxes, the level number and the board. A rebuilt level is
 * mostly judged against a map or against a second game that starts the same level through
 * startlevel. The tests share no game: each case creates its own TestGame, whose host records the
 * boxes shown.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <cstdint>
#include <limits>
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

// Holds no diamond and no enemy, so a board built from it counts as finished unless a test raises
// a counter.
const Map nothing_left = {"#####", "#P..#", "#####"};
// Differs from nothing_left in size and contents, so a board that was not rebuilt cannot be
// mistaken for this one. Its diamond and yellow enemy also keep the new level from being finished
// at once.
const Map next_level = {"######", "#.*o.#", "#P:Y.#", "######"};

// Makes the current level count as finished without playing it, by zeroing the three counters that
// win_check depends on.
void clear_counters(TForm1& form) {
  TForm1::set_counter(form.Label2, 0);
  TForm1::set_counter(form.Label10, 0);
  TForm1::set_counter(form.Label11, 0);
}

// Everything a freshly built board consists of.
void expect_same_board(const TForm1& built, const TForm1& fresh) {
  EXPECT_EQ(built.grid, fresh.grid);
  EXPECT_EQ(built.player_position(), fresh.player_position());
  EXPECT_EQ(built.stone_table.pos, fresh.stone_table.pos);
  EXPECT_EQ(built.diamond_table.pos, fresh.diamond_table.pos);
  EXPECT_EQ(built.yellow_table.pos, fresh.yellow_table.pos);
  EXPECT_EQ(built.Label2.caption, fresh.Label2.caption);
  EXPECT_EQ(built.Label10.caption, fresh.Label10.caption);
  EXPECT_EQ(built.Label7.caption, fresh.Label7.caption);
  EXPECT_EQ(built.Image1.image, fresh.Image1.image);
  // These last three are checked against fixed values, not against the other form, so two boards
  // that are both halted would not pass as equal.
  EXPECT_EQ(built.moved_this_tick, 0);
  EXPECT_EQ(built.halted, 0);
  EXPECT_TRUE(built.Timer1.enabled());
}

TEST(WinCheck, AnyCounterAboveZeroKeepsTheLevelGoing) {
  struct Case {
    int olive, diamonds, yellow;
  };
  // The counters of the last case add up to 0, so a check of their sum would end the level; each
  // counter has to be looked at by itself.
  for (Case c : {Case{1, 0, 0}, Case{0, 1, 0}, Case{0, 0, 1}, Case{-2, 3, -1}}) {
    SCOPED_TRACE(::testing::PrintToString(std::vector{c.olive, c.diamonds, c.yellow}));
    TestGame game;
    TForm1& form = *game.form;
    build_board(form, nothing_left);
    TForm1::set_counter(form.Label11, c.olive);
    TForm1::set_counter(form.Label2, c.diamonds);
    TForm1::set_counter(form.Label10, c.yellow);

    EXPECT_EQ(form.win_check(), Flow::go_on);
    EXPECT_EQ(form.level_number, 1);
    EXPECT_TRUE(form.Timer1.enabled());
    // The host's list of boxes shows that an unfinished level goes on without any message.
    EXPECT_TRUE(game.host->boxes.empty());
  }
}

TEST(WinCheck, FinishedLevelIsNamedByItsCaptionAndTheNextIsBuiltFromItsPicture) {
  struct Case {
    bool russian;
    const char* box;
  };
  for (Case c :
       {Case{false, "Congratulations!!!\r\nYou have passed Level 1!\r\nPress 'OK' to  continue"},
        Case{true, "Поздравляю!!!\r\nВы прошли Уровень 1!\r\nДля продолжения нажмите 'OK'"}}) {
    SCOPED_TRACE(c.russian);
    TestGame game;
    TForm1& form = *game.form;
    form.russian = c.russian;
    // Pictures are indexed from zero, so index 1 is level 2, the level that follows here.
    form.level_pictures[1] = picture_of_map(next_level);
    build_board(form, nothing_left);
    // A level restored from a saved game: once done, the next one comes from its picture.
    form.from_saved_game = 1;
    // Negative counts are as good as none.
    TForm1::set_counter(form.Label11, -1);

    EXPECT_EQ(form.win_check(), Flow::level_ended);
    ASSERT_EQ(game.host->box_texts(), QStringList{QString::fromUtf8(c.box)});
    EXPECT_EQ(form.level_number, 2);
    // The mark must be cleared on moving on; otherwise a life lost on level 2 would bring back the
    // saved game instead of this level.
    EXPECT_EQ(form.from_saved_game, 0);

    // The yardstick is a second game that starts level 2 directly and never saw the restored
    // level, so anything left over from it shows up as a difference.
    TestGame other;
    other.form->russian = c.russian;
    other.form->level_pictures[1] = picture_of_map(next_level);
    other.form->level_number = 2;
    other.form->startlevel();
    expect_same_board(form, *other.form);
  }
}

TEST(WinCheck, TwentiethLevelEndsTheGameWithLevelNumberTwentyOne) {
  for (bool russian : {false, true}) {
    TestGame game;
    TForm1& form = *game.form;
    form.russian = russian;
    build_board(form, nothing_left);
    form.level_number = 20;
    // Copied before the call, as the finished board must stay as it was while the game halts.
    const auto before = form.grid;

    EXPECT_EQ(form.win_check(), Flow::level_ended);
    EXPECT_EQ(game.host->box_texts(), QStringList{text(Text::all_levels_passed, russian)});
    // The number still moves on to 21 although no such level gets built.
    EXPECT_EQ(form.level_number, 21);
    EXPECT_EQ(form.halted, 1);
    EXPECT_FALSE(form.Timer1.enabled());
    EXPECT_EQ(form.grid, before);
  }
  // The box above is compared with what text() returns, which would hold for any wording; here the
  // wording itself is pinned.
  EXPECT_EQ(text(Text::all_levels_passed, false),
            "Congratulations!!!\r\nYou have passed all levels!!!\r\nGame over");
  EXPECT_EQ(text(Text::all_levels_passed, true),
            "Поздравляю!!!\r\nВы прошли все уровни!!!\r\nИгра окончена");
}

TEST(WinCheck, ExternalSetEndsAtTheFirstMissingFile) {
  // level1.bmp to level4.bmp beside the program; level 3 is being played.
  QTemporaryDir folder;
  TestGame game({1024, 768}, folder.path());
  TForm1& form = *game.form;
  // Levels 1 to 3 share one map and level 4 has another, so the board itself tells whether the
  // fourth file was the one loaded.
  for (int number : {1, 2, 3})
    ASSERT_TRUE(picture_of_map(nothing_left).save(form.external_level_path(number), "BMP"));
  ASSERT_TRUE(picture_of_map(next_level).save(form.external_level_path(4), "BMP"));
  form.external_levels = 1;
  form.level_number = 3;
  // Gives the player three lives by hand, since this test starts the level through startlevel and
  // not through build_board.
  TForm1::set_counter(form.Label4, 3);
  form.startlevel();

  EXPECT_EQ(form.win_check(), Flow::level_ended);
  EXPECT_EQ(form.level_number, 4);
  EXPECT_EQ(board_map(form, 6, 4), next_level);
  EXPECT_TRUE(form.Timer1.enabled());

  // The level just built still has its diamond and its enemy, so without this the next win_check
  // would let play go on.
  clear_counters(form);
  const auto before = form.grid;
  EXPECT_EQ(form.win_check(), Flow::level_ended);
  // The host keeps the boxes of both calls in order: first the one for level 3, then the one for
  // the end of the set, with none for level 4 itself.
  EXPECT_EQ(game.host->box_texts(),
            (QStringList{text(Text::congratulations_head, false) + "Level 3" +
                             text(Text::congratulations_tail, false),
                         text(Text::all_levels_passed, false)}));
  EXPECT_EQ(form.level_number, 5);
  EXPECT_EQ(form.halted, 1);
  EXPECT_FALSE(form.Timer1.enabled());
  EXPECT_EQ(form.grid, before);
}

TEST(WinCheck, AFolderNamedLikeTheNextLevelFileEndsTheExternalSet) {
  QTemporaryDir folder;
  TestGame game({1024, 768}, folder.path());
  TForm1& form = *game.form;
  ASSERT_TRUE(picture_of_map(nothing_left).save(form.external_level_path(1), "BMP"));
  // The name exists but is no file, so a test for mere existence would go on to a level that
  // cannot be read.
  ASSERT_TRUE(QDir(folder.path()).mkdir("level2.bmp"));
  form.external_levels = 1;
  form.level_number = 1;
  TForm1::set_counter(form.Label4, 3);
  form.startlevel();
  const auto before = form.grid;

  EXPECT_EQ(form.win_check(), Flow::level_ended);
  EXPECT_EQ(game.host->box_texts(), QStringList{text(Text::all_levels_passed, false)});
  // As after level 20, the number is counted on even though nothing was loaded.
  EXPECT_EQ(form.level_number, 2);
  EXPECT_EQ(form.halted, 1);
  EXPECT_EQ(form.grid, before);
}

TEST(WinCheck, TheLargestLevelNumberHasNoLevelAfterIt) {
  // A level number read from a saved game can be as large as the number
  // itself allows; counting on from it must not wrap round to a negative one.
  constexpr std::int32_t largest = std::numeric_limits<std::int32_t>::max();
  // Runs once for the built-in set and once for an external one, as both have to stop before
  // adding 1 to 2147483647.
  for (std::uint8_t external : {0, 1}) {
    // Turned into an int because a std::uint8_t would be written to the trace as an unprintable
    // character.
    SCOPED_TRACE(int{external});
    QTemporaryDir folder;
    TestGame game({1024, 768}, folder.path());
    TForm1& form = *game.form;
    build_board(form, nothing_left);
    form.external_levels = external;
    form.level_number = largest;
    const auto before = form.grid;

    EXPECT_EQ(form.win_check(), Flow::level_ended);
    EXPECT_EQ(game.host->box_texts(), QStringList{text(Text::all_levels_passed, false)});
    // Unlike the other endings, the number stays where it is, there being no larger value to move
    // to.
    EXPECT_EQ(form.level_number, largest);
    EXPECT_EQ(form.halted, 1);
    EXPECT_FALSE(form.Timer1.enabled());
    EXPECT_EQ(form.grid, before);
  }
}

// Runs 6 causes in 2 languages with 2 life counts, 24 games in all, each expecting a single box
// with the cause on its first line and the outcome on its second.
TEST(LoseLife, EveryCauseHasItsTextWhileLivesRemainAndWhenNoneDoes) {
  struct Case {
    Cause cause;
    const char* english;
    const char* russian;
  };
  const Case cases[] = {
      {Cause::diamond_fell_on_head, "The diamond has fallen on your head", "На голову упал алмаз"},
      {Cause::stone_fell_on_head, "The stone has fallen on your head", "На голову упал камень"},
      {Cause::caught_by_enemy, "You was caught by an enemy", "Вас поймал враг"},
      {Cause::ran_into_enemy, "You have encountered an enemy", "Вы натолкнулись на врага"},
      {Cause::blast_destroyed_diamond, "The explosive wave has destroyed diamond",
       "Взрывная волна уничтожила алмаз"},
      {Cause::blast_killed_player, "You were lost from an explosive wave",
       "Вы погибли от взрывной волны"},
  };
  for (const Case& c : cases) {
    for (bool russian : {false, true}) {
      // The count is the one before the loss: from 2 one life remains and the player may try
      // again, from 1 none does and the game is lost.
      for (int lives : {2, 1}) {
        SCOPED_TRACE(std::string(c.english) + (russian ? " ru " : " en ") + std::to_string(lives));
        TestGame game;
        TForm1& form = *game.form;
        form.russian = russian;
        build_board(form, nothing_left);
        TForm1::set_counter(form.Label4, lives);

        EXPECT_EQ(form.lose_life(c.cause), Flow::level_ended);
        const char* second = lives > 1 ? (russian ? "Попробуйте еще раз" : "Try again")
                                       : (russian ? "Вы проиграли" : "You have lost");
        EXPECT_EQ(game.host->box_texts(),
                  QStringList{QString::fromUtf8(russian ? c.russian : c.english) + "\r\n" +
                              QString::fromUtf8(second)});
        EXPECT_EQ(form.Label4.caption, QString::number(lives - 1));
      }
    }
  }
}

TEST(LoseLife, LivesLeftRebuildTheLevelAndTheLastLifeFreezesTheBoard) {
  const Map played = {"######", "#P.*.#", "#.Y..#", "######"};
  TestGame game;
  TForm1& form = *game.form;
  form.level_pictures[0] = picture_of_map(played);
  build_board(form, played);
  // Play has changed the board.
  form.set_cell(3, 1, empty);
  // The counter is changed along with the grid, so the rebuild has to restore both; putting back
  // the cells alone would fail the comparison.
  TForm1::set_counter(form.Label2, 0);
  // Set to a value of its own to show that losing a life leaves this counter alone.
  TForm1::set_counter(form.Label14, 2);

  EXPECT_EQ(form.lose_life(Cause::caught_by_enemy), Flow::level_ended);
  EXPECT_EQ(form.Label4.caption, "2");
  EXPECT_EQ(form.Label14.caption, "2");
  // Level 1 started afresh from the same picture, to compare with the board rebuilt after the
  // loss.
  TestGame other;
  other.form->level_pictures[0] = picture_of_map(played);
  other.form->level_number = 1;
  other.form->startlevel();
  expect_same_board(form, *other.form);

  TForm1::set_counter(form.Label4, 1);
  // Takes the diamond away again so that a frozen board differs from a rebuilt one: after the last
  // life the gap must still be there.
  form.set_cell(3, 1, empty);
  const auto frozen = form.grid;
  EXPECT_EQ(form.lose_life(Cause::caught_by_enemy), Flow::level_ended);
  EXPECT_EQ(form.Label4.caption, "0");
  EXPECT_EQ(form.halted, 1);
  EXPECT_FALSE(form.Timer1.enabled());
  EXPECT_EQ(form.grid, frozen);
}

// Takes the place of the saved game dialog and counts the requests to rebuild. It leaves the board
// untouched, so any change to the board comes from the form itself.
struct CountingDialog : SavedGames {
  int rebuilds = 0;
  void loading_level() override { ++rebuilds; }
  void open_for_save() override {}
  void open_for_load() override {}
};

TEST(LoseLife, RestoredLevelIsRebuiltFromTheSavedGameByTheDialog) {
  TestGame game;
  TForm1& form = *game.form;
  CountingDialog dialog;
  form.Form2 = &dialog;
  build_board(form, nothing_left);
  form.from_saved_game = 1;
  // The map has an empty cell here, so the stone serves as a mark that would vanish if the board
  // were built anew.
  form.set_cell(2, 1, stone);

  EXPECT_EQ(form.lose_life(Cause::stone_fell_on_head), Flow::level_ended);
  EXPECT_EQ(dialog.rebuilds, 1);
  EXPECT_EQ(form.cell(2, 1), stone);  // not rebuilt a second time from a picture
}

TEST(LoseLife, LevelThatFollowsACompletedRestoredLevelIsRebuiltFromItsPicture) {
  TestGame game;
  TForm1& form = *game.form;
  CountingDialog dialog;
  form.Form2 = &dialog;
  form.level_pictures[1] = picture_of_map(next_level);
  build_board(form, nothing_left);
  form.from_saved_game = 1;
  // Winning has to come first: it is what clears the mark of the restored level, and the loss
  // below depends on that.
  ASSERT_EQ(form.win_check(), Flow::level_ended);
  ASSERT_EQ(form.level_number, 2);
  // Play on the new level takes its diamond.
  form.set_cell(2, 1, empty);

  EXPECT_EQ(form.lose_life(Cause::caught_by_enemy), Flow::level_ended);
  // The dialog is set and could be asked, so zero shows that the choice follows the cleared mark
  // and not the mere presence of a dialog.
  EXPECT_EQ(dialog.rebuilds, 0);
  EXPECT_EQ(board_map(form, 6, 4), next_level);
  EXPECT_EQ(form.Label4.caption, "2");
  EXPECT_TRUE(form.Timer1.enabled());
}

TEST(LoseLife, RestoredLevelWithoutTheDialogIsRebuiltFromItsPictureWithObjectsAtRest) {
  const Map restored = {"#####", "#Po.#", "#...#", "#####"};
  TestGame game;
  TForm1& form = *game.form;
  build_board(form, restored, {"1"});
  form.from_saved_game = 1;
  // Removes the stone, so that finding it again proves the level was rebuilt.
  form.set_cell(2, 1, empty);
  form.ListBox2.items = {"1"};  // left over from the saved game

  EXPECT_EQ(form.lose_life(Cause::stone_fell_on_head), Flow::level_ended);
  EXPECT_EQ(board_map(form, 5, 4), restored);
  // The stone at column 2, row 1 is looked up by its position in pixels, 30 to a cell: 2 * 30 = 60
  // and 1 * 30 = 30. Its flag must be 0 despite the "1" still in the list, even though the cell
  // below it is empty.
  EXPECT_EQ(form.stone_table.falling[form.stone_table.find({60, 30})], 0);
  EXPECT_TRUE(form.Timer1.enabled());
}

}  // namespace
}  // namespace delvaro
