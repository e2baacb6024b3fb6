/*
 * Presses the command keys through FormKeyDown on a headless game and checks what they do to the
 * timer, the lives, the board and the captions. The host plays the person at the screen: answers
 * are queued before the key is pressed, used up in order by the questions, and the boxes shown are
 * kept for the test to read. Most tests start from a small board already in play, others from the
 * title screen or from a level picture written to a temporary folder. For the save and load keys
 * the dialog is either replaced by a recorder or shown for real and cancelled at once.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <string>
#include <vector>

#include "saves/save_dialog.h"
#include "support/board_map.h"

namespace delvaro {
namespace {

using testing::board_map;
using testing::build_board;
using testing::picture_of_map;
using testing::TestGame;

// Stands in for the save and load dialog: records what the key handler
// asked of it and the timer as it found it.
struct DialogSpy : SavedGames {
  // Puts itself in the form's dialog slot and empties the slot when destroyed. It must therefore
  // be declared after the game, so that it goes first and the form is still there to be written
  // to.
  explicit DialogSpy(TForm1& game) : form(game) { form.Form2 = this; }
  ~DialogSpy() override { form.Form2 = nullptr; }
  // Rebuilds nothing, so whatever changes on the form around this call is the work of the key
  // handler alone.
  void loading_level() override { calls.push_back("loading_level"); }
  void open_for_save() override { record("open_for_save"); }
  void open_for_load() override { record("open_for_load"); }
  void record(const char* call) {
    calls.push_back(call);
    timer_on_when_opened = form.Timer1.enabled();
  }
  TForm1& form;
  std::vector<std::string> calls;
  bool timer_on_when_opened = true;
};

// A game in play on a small board, as after a new game: panel shown, title
// gone, the world running.
struct GameInPlay : TestGame {
  // The panel has to be visible, since replay is refused while it is hidden. The player stands in
  // column 1, row 1, which is (30, 30) in pixels because a cell is 30 wide.
  GameInPlay() {
    form->FormCreate();
    form->image2.visible = false;
    form->Panel1.visible = true;
    build_board(*form, {"######", "#P.*Y#", "######"});
  }
  void pause() { form->FormKeyDown(key_pause, {}); }
};

// One *, two Y and one O give the counters 1, 2 and 1, which cannot be confused with the 25, 5 and
// 12 of the built-in first level.
const std::vector<std::string> small_level = {"#######", "#P.:*O#", "#..Y.Y#", "#######"};

TEST(CommandKeys, AQuestionAnsweredNoGivesTheTimerBackItsState) {
  struct Case {
    int key;
    const char* question;
  };
  for (const Case& c : {Case{key_esc, "Do you want to close the game?"},
                        Case{key_enter, "Do you want to start new game?"},
                        Case{key_f2, "Do you want to replay the level?"}}) {
    // Both states are needed: a handler that simply started the timer after a No would pass with a
    // running game and wake a paused one.
    for (bool paused : {false, true}) {
      GameInPlay game;
      TForm1& form = *game.form;
      if (paused) game.pause();
      const std::vector<std::string> board_before = board_map(form, 6, 3);
      game.host->queue_answer(false);
      form.FormKeyDown(c.key, {});

      EXPECT_EQ(game.host->box_texts(), QStringList{c.question}) << c.question;
      EXPECT_EQ(form.Timer1.enabled(), !paused) << c.question << (paused ? " paused" : "");
      EXPECT_EQ(form.Label4.caption, "3") << c.question;
      EXPECT_EQ(board_map(form, 6, 3), board_before) << c.question;
      EXPECT_EQ(form.can_close, 0);
      // A refused Esc must leave no permission behind, or the next attempt to close the window
      // would succeed without a question.
      EXPECT_FALSE(form.FormCloseQuery()) << "the window still refuses to close";
      EXPECT_FALSE(game.host->terminated);
    }
  }
}

TEST(CommandKeys, QuestionsComeInTheLanguageOfTheMoment) {
  GameInPlay game;
  TForm1& form = *game.form;
  form.FormKeyDown(key_f1, {});
  for (int key : {key_esc, key_enter, key_f2}) form.FormKeyDown(key, {});
  EXPECT_EQ(game.host->box_texts(), (QStringList{"Выйти из игры?", "Начать новую игру?",
                                                 "Переиграть уровень с потерей одной жизни?"}));
  // The box carries the language as well as the text, so both have to follow F1.
  for (const HeadlessHost::Box& box : game.host->boxes) EXPECT_TRUE(box.russian);
}

TEST(CommandKeys, EscAnsweredYesAllowsTheWindowToCloseAndEndsTheProgram) {
  GameInPlay game;
  TForm1& form = *game.form;
  // The window refuses to close until Esc has been answered Yes; that answer sets can_close, which
  // turns the same query from false to true.
  EXPECT_FALSE(form.FormCloseQuery());
  game.host->queue_answer(true);
  form.FormKeyDown(key_esc, {});
  EXPECT_EQ(form.can_close, 1);
  EXPECT_TRUE(form.FormCloseQuery());
  EXPECT_TRUE(game.host->terminated);
  EXPECT_FALSE(form.Timer1.enabled());
}

TEST(CommandKeys, EnterOnTheTitleScreenStartsLevelOne) {
  TestGame game;
  TForm1& form = *game.form;
  form.FormCreate();
  game.host->queue_answer(true);
  form.FormKeyDown(key_enter, {});

  // No level1.bmp beside the program: one question only.
  EXPECT_EQ(game.host->box_texts(), QStringList{"Do you want to start new game?"});
  EXPECT_EQ(form.external_levels, 0);
  EXPECT_EQ(form.level_number, 1);
  EXPECT_EQ(form.from_saved_game, 0);
  EXPECT_FALSE(form.image2.visible);
  EXPECT_TRUE(form.Panel1.visible);
  // In order: lives, bombs, the level caption, then the three counters of what the level holds.
  EXPECT_EQ((QStringList{form.Label4.caption, form.Label14.caption, form.Label7.caption,
                         form.Label2.caption, form.Label10.caption, form.Label11.caption}),
            (QStringList{"3", "5", "Level 1", "25", "5", "12"}));
  EXPECT_EQ(form.halted, 0);
  EXPECT_TRUE(form.Timer1.enabled());
}

TEST(CommandKeys, EnterAbandonsAGameInProgressAndRestoresLivesAndBombs) {
  GameInPlay game;
  TForm1& form = *game.form;
  // Each value is moved away from what a new game sets, so the checks below can pass only if Enter
  // resets it. A from_saved_game left at 1 would make a later F2 rebuild the saved game instead of
  // level 1.
  TForm1::set_counter(form.Label4, 1);
  TForm1::set_counter(form.Label14, 0);
  form.level_number = 7;
  form.from_saved_game = 1;
  game.host->queue_answer(true);
  form.FormKeyDown(key_enter, {});
  EXPECT_EQ(form.Label4.caption, "3");
  EXPECT_EQ(form.Label14.caption, "5");
  EXPECT_EQ(form.Label7.caption, "Level 1");
  EXPECT_EQ(form.from_saved_game, 0);
  EXPECT_EQ(form.Label2.caption, "25");
}

TEST(CommandKeys, AFirstExternalLevelBesideTheProgramAddsASecondQuestion) {
  for (bool play_external : {true, false}) {
    QTemporaryDir folder;
    TestGame game({1024, 768}, folder.path());
    TForm1& form = *game.form;
    // The picture must be in place before Enter is pressed, because its presence is what brings up
    // the second question.
    ASSERT_TRUE(picture_of_map(small_level).save(form.external_level_path(1), "BMP"));
    form.FormCreate();
    game.host->queue_answer(true);
    // Answers are used in the order queued: the first Yes starts the game, this one picks the set
    // of levels.
    game.host->queue_answer(play_external);
    form.FormKeyDown(key_enter, {});

    EXPECT_EQ(game.host->box_texts(),
              (QStringList{"Do you want to start new game?",
                           "The external game levels have been detected!!!\r\n"
                           "Do you want to play with them?"}));
    EXPECT_EQ(form.external_levels, play_external ? 1 : 0);
    // The player's own level 1, or the built-in one.
    const QStringList counters{form.Label2.caption, form.Label10.caption, form.Label11.caption};
    EXPECT_EQ(counters,
              play_external ? QStringList({"1", "2", "1"}) : QStringList({"25", "5", "12"}));
    EXPECT_TRUE(form.Timer1.enabled());
  }
}

TEST(CommandKeys, EnterWithAnUnreadableExternalLevelLeavesTheWorldStopped) {
  QTemporaryDir folder;
  TestGame game({1024, 768}, folder.path());
  TForm1& form = *game.form;
  {
    // The inner block closes the file at its end, so the bytes are on disk before the game reads
    // them.
    QFile file(form.external_level_path(1));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
  }
  form.FormCreate();
  game.host->queue_answer(true);
  game.host->queue_answer(true);
  form.FormKeyDown(key_enter, {});
  // Two questions and then the error. The file exists, so the external set is still offered, and
  // the failure shows only when the level is loaded. The size is asserted first because the next
  // line reads the third box.
  ASSERT_EQ(game.host->boxes.size(), 3u);
  EXPECT_EQ(game.host->boxes[2].text, "Can not load the file " + form.external_level_path(1));
  EXPECT_EQ(form.halted, 1);
  EXPECT_FALSE(form.Timer1.enabled());
  // Zero lives also keeps F3 from opening the save dialog for a level that never started.
  EXPECT_EQ(form.Label4.caption, "0");
}

// An external level is used because its whole board is small enough to compare with the map it was
// drawn from.
TEST(CommandKeys, ReplayWithLivesLeftRebuildsTheLevelAtTheCostOfOne) {
  QTemporaryDir folder;
  TestGame game({1024, 768}, folder.path());
  TForm1& form = *game.form;
  ASSERT_TRUE(picture_of_map(small_level).save(form.external_level_path(1), "BMP"));
  form.FormCreate();
  game.host->queue_answer(true);
  game.host->queue_answer(true);
  form.FormKeyDown(key_enter, {});
  // Change the board and the bombs: the replay brings back the level as it
  // started, and the bombs as they are.
  form.FormKeyDown(key_right, {});
  // Makes sure the board really differs from the start; without this the comparison after the
  // replay would prove nothing.
  ASSERT_EQ(board_map(form, 7, 4)[1], "#.P:*O#");
  // Two is neither the starting five nor a value the replay would set, so finding it afterwards
  // shows that the bombs were left alone.
  TForm1::set_counter(form.Label14, 2);
  // With the game paused, a running timer at the end must have been started by the replay itself.
  form.FormKeyDown(key_pause, {});
  // Drops the two questions of the new game, leaving only the replay's own box to compare.
  game.host->boxes.clear();
  game.host->queue_answer(true);
  form.FormKeyDown(key_f2, {});

  EXPECT_EQ(game.host->box_texts(), QStringList{"Do you want to replay the level?"});
  EXPECT_EQ(form.Label4.caption, "2");
  EXPECT_EQ(form.Label14.caption, "2");
  EXPECT_EQ(board_map(form, 7, 4), small_level);
  EXPECT_TRUE(form.Timer1.enabled());
  EXPECT_EQ(form.halted, 0);
}

TEST(CommandKeys, ReplayOfARestoredLevelRebuildsItFromTheSavedGame) {
  GameInPlay game;
  TForm1& form = *game.form;
  DialogSpy dialog(form);
  form.from_saved_game = 1;
  game.host->queue_answer(true);
  form.FormKeyDown(key_f2, {});
  EXPECT_EQ(dialog.calls, std::vector<std::string>{"loading_level"});
  // The recorder does not touch the lives, so the step from 3 to 2 is made by the key handler and
  // not by the loading.
  EXPECT_EQ(form.Label4.caption, "2");
}

TEST(CommandKeys, ReplayWithTheLastLifeEndsTheGameWithTheBoardAsItWas) {
  for (bool russian : {false, true}) {
    GameInPlay game;
    TForm1& form = *game.form;
    form.russian = russian;
    TForm1::set_counter(form.Label4, 1);
    // Moves the player off the starting cell, so that a board rebuilt by mistake would differ from
    // the one kept here.
    form.FormKeyDown(key_right, {});
    const std::vector<std::string> board = board_map(form, 6, 3);
    game.host->queue_answer(true);
    form.FormKeyDown(key_f2, {});

    ASSERT_EQ(game.host->boxes.size(), 2u);
    EXPECT_EQ(game.host->boxes[1].kind, HeadlessHost::Box::information);
    EXPECT_EQ(game.host->boxes[1].text, russian ? "Вы проиграли" : "You have lost");
    EXPECT_EQ(form.Label4.caption, "0");
    EXPECT_EQ(form.halted, 1);
    EXPECT_FALSE(form.Timer1.enabled());
    EXPECT_EQ(board_map(form, 6, 3), board);

    // The game is over: replay and pause do nothing any more.
    for (int key : {key_f2, key_pause}) form.FormKeyDown(key, {});
    // Still two boxes: F2 did not even ask.
    EXPECT_EQ(game.host->boxes.size(), 2u);
    EXPECT_FALSE(form.Timer1.enabled());
  }
}

TEST(CommandKeys, ReplayAndPauseDoNothingOnTheTitleScreenOrWhileNoLevelIsInPlay) {
  struct Case {
    const char* situation;
    // Brings a fresh game into the situation. Cases that cause boxes on the way clear them, so
    // that any box found later comes from the keys under test.
    std::function<void(TestGame&)> reach;
    std::vector<int> keys;
  };
  const std::vector<Case> cases = {
      {"title screen", [](TestGame& g) { g.form->FormCreate(); }, {key_f2, key_pause}},
      // Replay also needs the panel, which only a new game or a load shows.
      {"panel hidden, level in play",
       [](TestGame& g) {
         g.form->FormCreate();
         build_board(*g.form, {"####", "#P.#", "####"});
       },
       {key_f2}},
      {"level refused",
       [](TestGame& g) {
         g.form->FormCreate();
         g.form->Panel1.visible = true;
         TForm1::set_counter(g.form->Label4, 3);
         g.form->external_levels = 1;
         g.form->level_number = 3;
         g.form->startlevel();  // there is no level3.bmp
         g.host->boxes.clear();
       },
       {key_f2, key_pause}},
      {"all levels passed",
       [](TestGame& g) {
         g.form->FormCreate();
         g.form->Panel1.visible = true;
         build_board(*g.form, {"####", "#P.#", "####"});
         // The board has no diamond and no enemy, so the check finds the level won, and since 20
         // is the last level the game ends there.
         g.form->level_number = 20;
         (void)g.form->win_check();
         g.host->boxes.clear();
       },
       {key_f2, key_pause}},
  };
  for (const Case& c : cases) {
    QTemporaryDir folder;
    TestGame game({1024, 768}, folder.path());
    c.reach(game);
    TForm1& form = *game.form;
    // Taken after the situation is reached, because the timer and the lives differ from case to
    // case.
    const bool timer_before = form.Timer1.enabled();
    const QString lives_before = form.Label4.caption;
    // A Yes stands ready, so a replay question asked by mistake would be accepted and would show
    // in the lives as well as in the boxes.
    game.host->queue_answer(true);
    for (int key : c.keys) form.FormKeyDown(key, {});
    EXPECT_TRUE(game.host->boxes.empty()) << c.situation;
    EXPECT_EQ(form.Timer1.enabled(), timer_before) << c.situation;
    EXPECT_EQ(form.Label4.caption, lives_before) << c.situation;
  }
}

TEST(CommandKeys, PauseStopsAndRestartsTheWorldAndTheArrowsWithIt) {
  GameInPlay game;
  TForm1& form = *game.form;
  game.pause();
  EXPECT_FALSE(form.Timer1.enabled());
  form.FormKeyDown(key_right, {});
  EXPECT_EQ(form.player_x, 30) << "a paused game ignores the arrows";
  // Counting starts shows that the second press starts the timer exactly once, which the enabled
  // flag alone could not tell.
  const std::uint64_t starts = form.Timer1.starts();
  game.pause();
  EXPECT_TRUE(form.Timer1.enabled());
  EXPECT_EQ(form.Timer1.starts(), starts + 1);
  form.FormKeyDown(key_right, {});
  // One cell to the right: 30 + 30 = 60.
  EXPECT_EQ(form.player_x, 60);
  EXPECT_TRUE(game.host->boxes.empty());
}

TEST(CommandKeys, F1SwitchesTheLanguageAndRewritesTheCentredCaption) {
  GameInPlay game;
  TForm1& form = *game.form;
  form.level_number = 4;
  form.FormKeyDown(key_f1, {});
  EXPECT_EQ(form.russian, 1);
  EXPECT_EQ(form.Label7.caption, "Уровень 4");
  EXPECT_EQ(form.Label7.width, game.host->text_width("Уровень 4", 11));
  // The two captions differ in width, so the left edge has to be worked out again after each
  // switch. A caption 100 pixels wide would start at (1024 - 100) / 2 = 462.
  EXPECT_EQ(form.Label7.left, (1024 - form.Label7.width) / 2);

  form.FormKeyDown(key_f1, {});
  EXPECT_EQ(form.russian, 0);
  EXPECT_EQ(form.Label7.caption, "Level 4");
  EXPECT_EQ(form.Label7.left, (1024 - game.host->text_width("Level 4", 11)) / 2);
  EXPECT_TRUE(form.Timer1.enabled());
  EXPECT_TRUE(game.host->boxes.empty());
}

TEST(CommandKeys, F1ReplacesTheStartPromptAndWorksOnTheTitleScreen) {
  {
    TestGame game;
    TForm1& form = *game.form;
    form.FormCreate();
    form.FormKeyDown(key_f1, {});
    // No level has been started yet, so the number is 0.
    EXPECT_EQ(form.Label7.caption, "Уровень 0");
    form.FormKeyDown(key_f1, {});
    EXPECT_EQ(form.Label7.caption, "Level 0");
    // The caption lies on the hidden panel: the title stays as it was.
    EXPECT_FALSE(form.Panel1.visible);
    EXPECT_TRUE(form.image2.visible);
    EXPECT_TRUE(game.host->boxes.empty());
    EXPECT_FALSE(form.Timer1.enabled());
  }
  {
    GameInPlay game;
    TForm1& form = *game.form;
    // F1 does not translate the prompt: it writes the level caption over whatever the label held.
    form.Label7.caption = text(Text::press_enter_to_begin, false);
    form.FormKeyDown(key_f1, {});
    EXPECT_EQ(form.Label7.caption, "Уровень 1");
  }
}

// The real dialog, shown on a headless screen: records what it found when
// it was shown and then leaves by Cancel.
struct ShownDialog {
  // The callback keeps a pointer to this object and a reference to the game, so both must stay in
  // place for as long as the host may show the dialog. The temporary folder becomes the game's
  // folder, which keeps the dialog away from real saved games.
  explicit ShownDialog(TestGame& game) : dialog(*game.form) {
    game.host->set_game_folder(folder.path());
    game.host->on_dialog = [this, &game](TForm2& shown) {
      ++shows;
      // The edit field is visible only when saving, which tells the two modes of the dialog apart.
      save_mode = shown.Edit1.visible;
      timer_on_when_shown = game.form->Timer1.enabled();
      shown.Button2Click();
    };
  }
  // Declared before the dialog, so the folder is removed only after the dialog is gone.
  QTemporaryDir folder;
  TForm2 dialog;
  int shows = 0;
  bool save_mode = false;
  // Starts as true, so a false read by a test proves that the dialog was shown and found the timer
  // stopped.
  bool timer_on_when_shown = true;
};

TEST(CommandKeys, SaveKeyOpensTheDialogOnlyWithALifeLeft) {
  // One is the smallest number that opens the dialog; zero and a negative number must both be
  // refused.
  for (int lives : {0, -1, 1, 3}) {
    for (bool paused : {false, true}) {
      SCOPED_TRACE(::testing::Message() << "lives " << lives << (paused ? ", paused" : ""));
      GameInPlay game;
      TForm1& form = *game.form;
      ShownDialog shown(game);
      if (paused) game.pause();
      TForm1::set_counter(form.Label4, lives);
      form.FormKeyDown(key_f3, {});
      EXPECT_EQ(shown.shows, lives > 0 ? 1 : 0);
      if (lives > 0) {
        EXPECT_TRUE(shown.save_mode);
        EXPECT_FALSE(shown.timer_on_when_shown);
        // The form notes whether the timer ran before it stops it for the dialog. Cancel restores
        // that state, so a paused game stays paused.
        EXPECT_EQ(form.timer_was_on, paused ? 0 : 1);
      }
      // Cancel, or nothing at all, leaves the world as it was.
      EXPECT_EQ(form.Timer1.enabled(), !paused);
    }
  }
}

TEST(CommandKeys, LoadKeyOpensTheDialogEverywhere) {
  {
    TestGame game;
    TForm1& form = *game.form;
    form.FormCreate();
    ShownDialog shown(game);
    form.FormKeyDown(key_f4, {});
    EXPECT_EQ(shown.shows, 1);
    EXPECT_FALSE(shown.save_mode);
    // The world was not running on the title screen, so Cancel has nothing to restart.
    EXPECT_EQ(form.timer_was_on, 0);
    EXPECT_FALSE(form.Timer1.enabled());
  }
  {
    GameInPlay game;
    TForm1& form = *game.form;
    ShownDialog shown(game);
    // With no life left F3 is refused, but F4 must still open, since loading is a way out of a
    // finished game.
    TForm1::set_counter(form.Label4, 0);
    form.FormKeyDown(key_f4, {});
    EXPECT_EQ(shown.shows, 1);
    EXPECT_FALSE(shown.timer_on_when_shown);
    EXPECT_EQ(form.timer_was_on, 1);
    EXPECT_TRUE(form.Timer1.enabled());
  }
}

TEST(CommandKeys, CommandKeysNeverMoveThePlayer) {
  GameInPlay game;
  TForm1& form = *game.form;
  // Takes the calls of F3 and F4, so no real dialog is opened.
  DialogSpy dialog(form);
  // F1 and pause come in pairs, so language and timer return to where they were. 'A' and 0 stand
  // for keys the game has no command for.
  const std::vector<int> keys = {key_f1, key_f1,    key_esc,   key_enter, key_f2, key_f3,
                                 key_f4, key_pause, key_pause, 'A',       0};
  for (int key : keys) form.FormKeyDown(key, {});
  EXPECT_EQ(form.player_position(), (Position{30, 30}));
  // The position alone would not show a key that had marked the tick's move as used.
  EXPECT_EQ(form.moved_this_tick, 0);
}

}  // namespace
}  // namespace delvaro
