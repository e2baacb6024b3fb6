/*
 * Drives the save and load dialog of a game form through key presses, without a real screen, and
 * checks the files, the board and the timer afterwards. Each DialogGame owns a temporary folder, a
 * host, a game form and a dialog. A key press on the form opens the dialog, the host then calls
 * the player callback, and that callback chooses a file or types a name and presses a button
 * before the key press returns. So a test must set the callback first and can check the outcome
 * straight after the key press.
 */
#include "saves/save_dialog.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <memory>
#include <numeric>
#include <string>
#include <tuple>
#include <vector>

#include "saves/save_file.h"
#include "support/board_map.h"

namespace delvaro {
namespace {

using testing::board_map;
using testing::build_board;
using testing::picture_of_map;

using Map = std::vector<std::string>;

using testing::objects_of;

// A level in play with a diamond beside the player, heading and falling
// attributes of every kind, and a save folder beside the program.
// clang-format off
const Map play_map = {
    "#########",
    "#P*.o.Y.#",
    "#:::..O.#",
    "#.o.b..Y#",
    "#########",
};
// clang-format on
// Column by column: diamond (2,1) and stone (2,3) resting; stone (4,1)
// falling, bomb (4,3) resting; yellow (6,1) heading right, olive (6,2)
// heading down; yellow (7,3) heading left.
const QStringList play_attributes = {"0", "0", "1", "0", "6", "2", "4"};

// Notes what the progress display shows whenever it is repainted.
struct ProgressHost : HeadlessHost {
  using HeadlessHost::HeadlessHost;
  // Null until the form exists, because the form needs the host for its own construction. Repaints
  // that arrive before then are passed to the base class but not noted.
  const TForm1* form = nullptr;
  QStringList captions;    // Label9, each time it is repainted on screen
  std::vector<int> steps;  // Gauge1's progress, each time it is repainted
  bool bar_of_60 = true;   // whether the bar always had 60 steps
  void repaint_now(const Control& control) override {
    // The base class runs first, so its own handling of a repaint takes place even when nothing is
    // noted here.
    HeadlessHost::repaint_now(control);
    if (form == nullptr) return;
    if (&control == &form->Label9 && form->Label9.visible) captions << form->Label9.caption;
    if (&control == &form->Gauge1) {
      steps.push_back(form->Gauge1.progress);
      // Once false this stays false, so a single repaint with another maximum is still seen at the
      // end of a test.
      bar_of_60 = bar_of_60 && form->Gauge1.maximum == columns;
    }
  }
};

// The members are declared in the order they depend on each other: the form refers to the host and
// the dialog to the form. Destruction runs in reverse, so the dialog goes first and the temporary
// folder last.
struct DialogGame {
  QTemporaryDir folder;
  std::unique_ptr<ProgressHost> host;
  std::unique_ptr<TForm1> form;
  std::unique_ptr<TForm2> dialog;
  int dialogs_shown = 0;
  // What the player does while the dialog is on screen.
  std::function<void(TForm2&)> player;

  explicit DialogGame(bool with_save_folder = true) {
    host = std::make_unique<ProgressHost>(QSize(1024, 768), folder.path());
    form = std::make_unique<TForm1>(*host);
    // The host can be given the form only now, after the form was built on that same host.
    host->form = form.get();
    dialog = std::make_unique<TForm2>(*form);
    if (with_save_folder) QDir(folder.path()).mkdir("save");
    // The callback captures this, so a DialogGame has to stay at its address for as long as its
    // host lives. It counts every dialog and checks that the dialog is open with a visible cursor
    // before the player acts.
    host->on_dialog = [this](TForm2& shown) {
      ++dialogs_shown;
      EXPECT_TRUE(shown.open);
      EXPECT_TRUE(host->cursor_visible);
      if (player) player(shown);
    };
  }

  // Puts the form in the state of a running level: board built, status panel shown and title
  // picture hidden. The title screen test expects the same two visibilities after its load.
  void start_play() {
    build_board(*form, play_map, play_attributes);
    form->Panel1.visible = true;
    form->image2.visible = false;
  }

  // Takes the full file name. Nothing adds the extension here, unlike a name typed into the
  // dialog.
  QString save_path(const QString& name) const { return folder.filePath("save/" + name); }

  // Writes straight to the disk without the dialog, so a test can place any bytes under any name.
  // A failed assertion leaves this method but not the test that called it.
  void put(const QString& name, const QByteArray& bytes) {
    QFile file(save_path(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  QByteArray contents(const QString& name) const {
    QFile file(save_path(name));
    // A file that cannot be opened reads as empty, so callers that care whether it exists also
    // list the folder or compare with bytes known not to be empty.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  // Presses F3 and lets the player type the name and confirm. The name is captured by value
  // because the callback stays in player after this call, until the next helper replaces it. When
  // F3 opens no dialog, the callback is not run.
  void save_as(const QString& name) {
    player = [name](TForm2& d) {
      d.set_name_text(name);
      d.Button1Click();
    };
    form->FormKeyDown(key_f3, {});
  }
  // Needs the name as listed, with its extension: a game saved as "Game" is loaded as "Game.dvs".
  // For an unlisted name indexOf gives -1, which clears the selection, and the press of the button
  // then loads nothing.
  void load(const QString& name) {
    player = [name](TForm2& d) {
      d.select_file(static_cast<int>(d.FileListBox1.items.indexOf(name)));
      d.Button1Click();
    };
    form->FormKeyDown(key_f4, {});
  }
  // Works for both modes, as the key decides whether the save or the load dialog opens.
  void cancel(int key) {
    player = [](TForm2& d) { d.Button2Click(); };
    form->FormKeyDown(key, {});
  }
  QStringList box_texts() const { return host->box_texts(); }
};

TEST(SaveDialog, SaveThenLoadRestoresTheGameAsItWasSaved) {
  DialogGame game;
  TForm1& form = *game.form;
  game.start_play();
  // Lives 2 and counter 7 differ from the 3 and 5 set before the load, so each value checked at
  // the end must have come from the file.
  TForm1::set_counter(form.Label4, 2);
  TForm1::set_counter(form.Label14, 7);
  form.level_number = 4;
  const auto grid = form.grid;
  const auto objects = objects_of(form);

  game.save_as("Game");
  EXPECT_EQ(game.contents("Game.dvs"), saved_game_bytes(saved_game_lines(form)));
  EXPECT_EQ(form.from_saved_game, 1);
  EXPECT_EQ(game.dialog->last_saved_game, game.save_path("Game.dvs"));

  // Another game altogether, then the load.
  form.level_number = 2;
  TForm1::set_counter(form.Label4, 3);
  TForm1::set_counter(form.Label14, 5);
  // Cleared so that startlevel builds level 2 from its own picture. With the mark left at 1 it
  // would be a rebuild from the game just saved, and the load would have nothing to change.
  form.from_saved_game = 0;
  form.startlevel();
  game.load("Game.dvs");

  EXPECT_EQ(form.grid, grid);
  EXPECT_EQ(objects_of(form), objects);
  // The player stands in column 1, row 1 of the map, and positions count 30 to a cell, hence {30,
  // 30}.
  EXPECT_EQ(form.player_position(), (Position{30, 30}));
  EXPECT_EQ(form.Label4.caption, "2");
  EXPECT_EQ(form.Label14.caption, "7");
  EXPECT_EQ(form.external_levels, 0);
  EXPECT_EQ(form.level_number, 4);
  // The next three captions follow from the map: one diamond, two yellow enemies and one olive
  // one.
  EXPECT_EQ(form.Label2.caption, "1");
  EXPECT_EQ(form.Label10.caption, "2");
  EXPECT_EQ(form.Label11.caption, "1");
  EXPECT_EQ(form.Label7.caption, "Level 4");
  EXPECT_EQ(form.from_saved_game, 1);
  EXPECT_EQ(form.halted, 0);
  EXPECT_TRUE(form.Timer1.enabled());
  EXPECT_FALSE(game.dialog->open);
  EXPECT_FALSE(game.host->cursor_visible);
  EXPECT_FALSE(form.Label9.visible);
  EXPECT_TRUE(game.box_texts().isEmpty());
}

// A name that already ends in the extension, in any letter case, is kept: "Second.DVS" stays as it
// is. An ending elsewhere in the name does not count, so "third.dvs.old" becomes
// "third.dvs.old.dvs".
TEST(SaveDialog, TypedNamesGetTheirExtensionAndExistingFilesAreReplacedWithoutAQuestion) {
  DialogGame game;
  game.start_play();
  game.put("Old.dvs", "old\r\n");

  game.save_as("Game");
  game.save_as("Second.DVS");
  game.save_as("third.dvs.old");
  game.player = [](TForm2& d) {
    d.select_file(static_cast<int>(d.FileListBox1.items.indexOf("Old.dvs")));
    // Selecting a file in save mode copies its name into the name box, so the button then saves
    // over that file.
    EXPECT_EQ(d.Edit1.text, "Old.dvs");
    d.Button1Click();
  };
  game.form->FormKeyDown(key_f3, {});

  EXPECT_EQ(QDir(game.folder.filePath("save")).entryList(QDir::Files, QDir::Name),
            (QStringList{"Game.dvs", "Old.dvs", "Second.DVS", "third.dvs.old.dvs"}));
  // No timer step runs between the saves, so the replaced file must hold the same bytes as the
  // first one, with nothing left of its old text.
  EXPECT_EQ(game.contents("Old.dvs"), game.contents("Game.dvs"));
  EXPECT_TRUE(game.box_texts().isEmpty());
  EXPECT_EQ(game.dialog->last_saved_game, game.save_path("Old.dvs"));
}

// Cancel gives the timer back as it was, so a paused game stays paused. A save, a refused save and
// a load all leave it running, even when the game was paused before.
TEST(SaveDialog, EveryWayOutLeavesTheTimerAsTheTableSays) {
  struct Case {
    const char* way;
    bool paused;
    bool timer_after;
  };
  const std::vector<Case> cases = {
      {"save cancel", false, true}, {"save cancel", true, false}, {"load cancel", false, true},
      {"load cancel", true, false}, {"save", true, true},         {"save", false, true},
      {"failed save", true, true},  {"load", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.way) + (c.paused ? ", paused" : ", running"));
    DialogGame game;
    game.start_play();
    game.save_as("Kept");
    // The pause comes after the first save, because a finished save sets the timer running again
    // and would undo it.
    if (c.paused) game.form->FormKeyDown(key_pause, {});
    ASSERT_EQ(game.form->Timer1.enabled(), !c.paused);

    const std::string way = c.way;
    if (way == "save cancel") game.cancel(key_f3);
    if (way == "load cancel") game.cancel(key_f4);
    if (way == "save") game.save_as("Game");
    // The name points outside the save folder and is refused, which makes the save fail without
    // any trouble on the disk.
    if (way == "failed save") game.save_as("../Game");
    if (way == "load") game.load("Kept.dvs");

    // One dialog for the save of "Kept" and one for the way under test.
    EXPECT_EQ(game.dialogs_shown, 2);
    EXPECT_EQ(game.form->Timer1.enabled(), c.timer_after);
    EXPECT_FALSE(game.dialog->open);
    EXPECT_FALSE(game.host->cursor_visible);
  }
}

TEST(SaveDialog, OpeningSetsTheCaptionsOfItsModeInTheCurrentLanguage) {
  struct Case {
    int key;
    std::uint8_t russian;
    QStringList captions;
    bool name_box;
  };
  const std::vector<Case> cases = {
      {key_f3, 0, {"Saving", "Save", "Cancel"}, true},
      {key_f3, 1, {"Сохранение игры", "Сохранить", "Отмена"}, true},
      {key_f4, 0, {"Loading", "Load", "Cancel"}, false},
      {key_f4, 1, {"Загрузка игры", "Загрузить", "Отмена"}, false},
  };
  for (const Case& c : cases) {
    DialogGame game;
    game.start_play();
    game.form->russian = c.russian;
    game.player = [&](TForm2& d) {
      EXPECT_EQ((QStringList{d.Caption, d.Button1.caption, d.Button2.caption}), c.captions);
      EXPECT_EQ(d.Edit1.visible, c.name_box);
      EXPECT_EQ(d.save_mode(), c.name_box);
      EXPECT_EQ(d.focus, c.name_box ? TForm2::Focus::name_box : TForm2::Focus::file_list);
      // The timer stands still while the dialog is open, so the board cannot change under a player
      // who is still choosing.
      EXPECT_FALSE(game.form->Timer1.enabled());
      d.Button2Click();
    };
    game.form->FormKeyDown(c.key, {});
    EXPECT_EQ(game.dialogs_shown, 1);
  }
}

// Both states have no lives left, which is what makes F3 do nothing. F4 still opens the dialog,
// since loading needs no game in play.
TEST(SaveDialog, WithoutALifeF3DoesNothingAndACancelledF4LeavesAllAsItWas) {
  for (const std::string state : {"title screen", "game over"}) {
    SCOPED_TRACE(state);
    DialogGame game(false);
    TForm1& form = *game.form;
    if (state == "title screen") {
      form.FormCreate();
    } else {
      game.start_play();
      // With one life set, the loss that follows brings the counter to 0 and ends the game.
      TForm1::set_counter(form.Label4, 1);
      ASSERT_EQ(form.lose_life(Cause::caught_by_enemy), Flow::level_ended);
    }
    ASSERT_EQ(form.Label4.caption, "0");
    ASSERT_FALSE(form.Timer1.enabled());
    const auto grid = form.grid;
    const std::vector<bool> shown = {form.Panel1.visible, form.image2.visible, form.halted == 1};
    // Kept for comparison instead of expecting no boxes, since reaching the state may already have
    // shown some.
    const QStringList boxes = game.box_texts();

    form.FormKeyDown(key_f3, {});
    EXPECT_EQ(game.dialogs_shown, 0);
    // The game starts without a save folder, so this also shows that a refused F3 does not create
    // one.
    EXPECT_FALSE(QFileInfo::exists(game.folder.filePath("save")));
    EXPECT_FALSE(form.Timer1.enabled());

    // The folder has to exist before F4, or the dialog would report it as missing and add a box to
    // the list compared below.
    QDir(game.folder.path()).mkdir("save");
    game.cancel(key_f4);
    EXPECT_EQ(game.dialogs_shown, 1);
    EXPECT_FALSE(form.Timer1.enabled());
    EXPECT_EQ(form.grid, grid);
    EXPECT_EQ((std::vector<bool>{form.Panel1.visible, form.image2.visible, form.halted == 1}),
              shown);
    EXPECT_EQ(game.box_texts(), boxes);
    EXPECT_FALSE(game.host->cursor_visible);
  }
}

TEST(SaveDialog, LoadingFromTheTitleScreenPreselectsTheFirstGameAndStartsIt) {
  DialogGame game(false);
  TForm1& form = *game.form;
  form.FormCreate();

  // A saved game appears beside the title screen.
  DialogGame other;
  other.start_play();
  other.save_as("Zeta");
  other.save_as("alpha");
  QDir(game.folder.path()).mkdir("save");
  QFile::copy(other.save_path("Zeta.dvs"), game.save_path("Zeta.dvs"));
  QFile::copy(other.save_path("alpha.dvs"), game.save_path("alpha.dvs"));

  game.player = [](TForm2& d) {
    // The order ignores letter case. By plain character codes "Zeta.dvs" would come before
    // "alpha.dvs".
    EXPECT_EQ(d.FileListBox1.items, (QStringList{"alpha.dvs", "Zeta.dvs"}));
    EXPECT_EQ(d.FileListBox1.selected, 0);
    EXPECT_TRUE(d.Button1.enabled);
    EXPECT_EQ(d.Edit1.text, "");
    // The button is pressed without choosing anything, so the load relies on the preselected first
    // entry.
    d.Button1Click();
  };
  form.FormKeyDown(key_f4, {});
  EXPECT_TRUE(form.Panel1.visible);
  EXPECT_FALSE(form.image2.visible);
  EXPECT_EQ(board_map(form, 9, 5), play_map);
  EXPECT_EQ(form.halted, 0);
  EXPECT_TRUE(form.Timer1.enabled());
  EXPECT_EQ(game.dialog->last_saved_game, game.save_path("alpha.dvs"));
}

// An empty folder is no error and shows no box. A missing one is reported in a single box, and the
// dialog still opens with nothing to load. Cancelling either lets the running game go on.
TEST(SaveDialog, AnEmptyOrMissingSaveFolderLeavesOnlyCancel) {
  for (const std::uint8_t russian : {0, 1}) {
    SCOPED_TRACE(russian);
    DialogGame empty;
    empty.start_play();
    empty.player = [](TForm2& d) {
      EXPECT_TRUE(d.FileListBox1.items.isEmpty());
      EXPECT_FALSE(d.Button1.enabled);
      d.Button2Click();
    };
    empty.form->FormKeyDown(key_f4, {});
    EXPECT_TRUE(empty.box_texts().isEmpty());
    EXPECT_TRUE(empty.form->Timer1.enabled());

    DialogGame missing(false);
    missing.start_play();
    missing.form->russian = russian;
    missing.player = [](TForm2& d) {
      EXPECT_TRUE(d.FileListBox1.items.isEmpty());
      EXPECT_FALSE(d.Button1.enabled);
      d.Button2Click();
    };
    missing.form->FormKeyDown(key_f4, {});
    const QString folder = missing.host->game_folder();
    // The expected text appends "save" directly to this folder, so the path must bring its own
    // closing slash.
    ASSERT_TRUE(folder.endsWith('/'));
    EXPECT_EQ(missing.box_texts(),
              QStringList{russian ? "Директория " + folder + "save не существует"
                                  : "The directory " + folder + "save does not exists"});
    EXPECT_EQ(missing.dialogs_shown, 1);
    EXPECT_TRUE(missing.form->Timer1.enabled());
  }
}

// A hidden file counts as a saved game, while other extensions, a further ending after the
// extension and a folder with a matching name do not. "A.DVS" and "a.dvs" can lie side by side
// only where the file system tells letter case apart.
TEST(SaveDialog, TheListHoldsEverySavedGameInNameOrderWhateverTheLetterCase) {
  DialogGame game;
  for (const char* name : {"b.dvs", "A.DVS", "a.dvs", "c.Dvs", "notes.txt", "d.dvs.bak", ".x.dvs"})
    game.put(name, "");
  QDir(game.folder.filePath("save")).mkdir("folder.dvs");
  // Opened directly and not by F4, so no level has to be in play and no player callback runs.
  game.dialog->open_for_load();
  EXPECT_EQ(game.dialog->FileListBox1.items,
            (QStringList{".x.dvs", "A.DVS", "a.dvs", "b.dvs", "c.Dvs"}));
}

TEST(SaveDialog, ChoosingAndTypingEnableTheDefaultButton) {
  DialogGame game;
  game.start_play();
  game.put("One.dvs", "");
  game.player = [](TForm2& d) {
    // In save mode a file in the list is not preselected, so the button starts disabled even
    // though "One.dvs" is there.
    EXPECT_FALSE(d.Button1.enabled);
    d.set_name_text("x");
    EXPECT_TRUE(d.Button1.enabled);
    d.set_name_text("");
    EXPECT_FALSE(d.Button1.enabled);
    d.select_file(0);
    EXPECT_EQ(d.Edit1.text, "One.dvs");
    EXPECT_TRUE(d.Button1.enabled);
    // An index of -1 takes the selection away, and the button goes with it.
    d.select_file(-1);
    EXPECT_FALSE(d.Button1.enabled);
    d.Button2Click();
  };
  game.form->FormKeyDown(key_f3, {});
  EXPECT_EQ(game.dialogs_shown, 1);
}

// While from_saved_game is 1, a lost life or a replay builds the board from the last saved file.
// Finishing the level clears the mark, and from then on the level pictures are used again.
TEST(SaveDialog, ALostLifeAfterALoadRebuildsFromTheFileUntilTheLevelIsDone) {
  DialogGame game;
  TForm1& form = *game.form;
  game.start_play();
  game.save_as("Game");
  const auto grid = form.grid;
  const auto objects = objects_of(form);

  game.load("Game.dvs");
  // Set after the load to a value the file does not hold. It is still 9 after the lost life, so
  // the rebuild takes the board from the file but keeps this running counter.
  TForm1::set_counter(form.Label14, 9);
  form.Timer1Timer();  // the falling stone and the enemies move on
  // Guards the checks below: if the step had changed nothing, an equal grid would not show that a
  // rebuild took place.
  ASSERT_NE(form.grid, grid);

  EXPECT_EQ(form.lose_life(Cause::caught_by_enemy), Flow::level_ended);
  EXPECT_EQ(form.grid, grid);
  EXPECT_EQ(objects_of(form), objects);
  EXPECT_EQ(form.Label4.caption, "2");
  EXPECT_EQ(form.Label14.caption, "9");
  EXPECT_EQ(form.from_saved_game, 1);
  EXPECT_TRUE(form.Timer1.enabled());

  // The replay takes the same way.
  game.host->queue_answer(true);
  form.FormKeyDown(key_f2, {});
  EXPECT_EQ(form.grid, grid);
  EXPECT_EQ(form.Label4.caption, "1");

  // A level with nothing left to do but one diamond beside the player.
  DialogGame last;
  TForm1& done = *last.form;
  build_board(done, {"#####", "#P*.#", "#####"});
  done.Panel1.visible = true;
  done.level_number = 3;
  last.save_as("Last");
  last.load("Last.dvs");
  // The step to the right takes the last diamond and ends level 3, so the level number moves on to
  // 4.
  ASSERT_EQ(done.arrow_key(key_right, {}), Flow::level_ended);
  EXPECT_EQ(done.level_number, 4);
  EXPECT_EQ(done.from_saved_game, 0);
  EXPECT_EQ(done.lose_life(Cause::caught_by_enemy), Flow::level_ended);
  // A fresh form builds level 4 from its picture and gives the grid to compare with. Had the lost
  // life read "Last.dvs" again, the small saved board would be there instead.
  TForm1 level4(*last.host);
  level4.level_number = 4;
  level4.startlevel();
  EXPECT_EQ(done.grid, level4.grid);
}

TEST(SaveDialog, NamesOutsideTheSaveFolderAreRefused) {
  for (const QString& name : {QString("../escaped"), QString("sub/x"), QString(".."),
                              QString("a\\b"), QString(300, u'n')}) {
    SCOPED_TRACE(name.toStdString());
    DialogGame game;
    game.start_play();
    // The subfolder exists, so "sub/x" names a place that could be written. Its refusal therefore
    // comes from the check of the name and not from a failing write.
    QDir(game.folder.filePath("save")).mkdir("sub");
    game.save_as(name);
    EXPECT_EQ(game.box_texts(), QStringList{"Can not to save"});
    // The program folder still holds nothing but "save", so "../escaped" left no file one level
    // up.
    EXPECT_EQ(QDir(game.folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{"save"});
    EXPECT_EQ(QDir(game.folder.filePath("save")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{"sub"});
    EXPECT_TRUE(QDir(game.folder.filePath("save/sub")).isEmpty());
    EXPECT_EQ(game.form->from_saved_game, 0);
    EXPECT_TRUE(game.dialog->last_saved_game.isEmpty());
    EXPECT_TRUE(game.form->Timer1.enabled());
  }
}

TEST(SaveDialog, EveryNameTheFileSystemHoldsIsSavedAndLoadedBack) {
  // 255 bytes is the longest file name; the temporary written first must
  // not need a longer one.
  for (const QString& name : {QString(251, u'a'), QString(125, u'и') + "a"}) {
    SCOPED_TRACE(name.toStdString());
    DialogGame game;
    game.start_play();
    game.save_as(name);
    EXPECT_TRUE(game.box_texts().isEmpty()) << game.box_texts().join('|').toStdString();
    const QString file_name = name + ".dvs";
    ASSERT_EQ(file_name.toUtf8().size(), 255);
    // Hidden files are listed too, so a temporary left behind under a dotted name would show up.
    EXPECT_EQ(QDir(game.folder.filePath("save")).entryList(QDir::Files | QDir::Hidden),
              QStringList{file_name});
    game.load(file_name);
    EXPECT_TRUE(game.box_texts().isEmpty());
    EXPECT_EQ(game.form->from_saved_game, 1);
  }
  // One byte more is refused before anything is written.
  DialogGame game;
  game.start_play();
  // 252 bytes and the 4 of the extension make 256, one above the limit.
  game.save_as(QString(252, u'a'));
  EXPECT_EQ(game.box_texts(), QStringList{"Can not to save"});
  EXPECT_TRUE(QDir(game.folder.filePath("save")).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST(SaveDialog, AFailedWriteKeepsTheOldSaveAndTheLastSavedGame) {
  DialogGame game;
  TForm1& form = *game.form;
  game.start_play();
  game.save_as("First");
  const QByteArray first = game.contents("First.dvs");
  // Changes the state, so a save that did replace "First.dvs" would hold other bytes than those
  // kept above.
  TForm1::set_counter(form.Label14, 1);
  // Cleared so that a failed save which still marked the game as saved would be noticed.
  form.from_saved_game = 0;

  rlimit old_limit{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  // By default this signal ends the process when a write passes the size limit. Ignored, it lets
  // the write return an error that the save can handle.
  const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old_limit;
  // Lowers the soft limit alone, so the old value can be set again afterwards. A saved game is
  // longer than 100 bytes, so both saves below fail part of the way through writing.
  small.rlim_cur = 100;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  game.save_as("Second");
  // The first attempt uses a new name, which must leave no file behind. This one uses an existing
  // name, whose old contents must survive.
  game.save_as("First");
  // The limit holds for the whole process, so it is lifted before the checks, whose output may
  // itself go to a file.
  setrlimit(RLIMIT_FSIZE, &old_limit);
  std::signal(SIGXFSZ, old_handler);

  EXPECT_EQ(game.box_texts(), (QStringList{"Can not to save", "Can not to save"}));
  EXPECT_EQ(game.contents("First.dvs"), first);
  EXPECT_EQ(QDir(game.folder.filePath("save")).entryList(QDir::Files | QDir::Hidden),
            QStringList{"First.dvs"});
  EXPECT_EQ(form.from_saved_game, 0);
  EXPECT_EQ(game.dialog->last_saved_game, game.save_path("First.dvs"));
  EXPECT_TRUE(form.Timer1.enabled());
}

TEST(SaveDialog, ADamagedFileChangesNothingAndEndsLikeCancel) {
  DialogGame source;
  source.start_play();
  source.save_as("Good");
  const QStringList good = split_saved_game_lines(source.contents("Good.dvs"));
  const QByteArray good_bytes = saved_game_bytes(good);

  // Works on a copy of the good lines, so each case differs from a valid file in a single line.
  auto replaced = [&](qsizetype at, const QString& line) {
    QStringList lines = good;
    lines[at] = line;
    return saved_game_bytes(lines);
  };
  // No line before the first enemy's cell reads "3": cells of other codes
  // and falling lines only.
  const qsizetype yellow_heading = good.indexOf("3") + 1;
  // The first enemy, column by column, is the yellow one at (6,1), heading right, so the line
  // after its cell must read "6". Otherwise the bad heading below would land on some other line.
  ASSERT_EQ(good[yellow_heading], "6");
  struct Case {
    const char* why;
    QByteArray bytes;
  };
  // The number of lives stands fourth from the end and the level number last. The cases cover
  // files cut short, a stray byte, words in place of numbers, and numbers that parse but lie out
  // of range, such as level 21 after the last level, 20.
  const std::vector<Case> cases = {
      {"empty", ""},
      {"cut in the cells", good_bytes.left(good_bytes.size() / 3)},
      {"cut before the level number", saved_game_bytes(good.mid(0, good.size() - 1))},
      {"NUL inside the cells", QByteArray(good_bytes).replace(200, 1, QByteArray(1, '\0'))},
      {"lives not a number", replaced(good.size() - 4, "three")},
      {"level number a word", replaced(good.size() - 1, "one")},
      {"level number beyond the built-in ones", replaced(good.size() - 1, "21")},
      {"bad heading", replaced(yellow_heading, "7")},
      {"a cell line naming no cell", replaced(good.indexOf("5"), "x")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    for (const bool paused : {false, true}) {
      DialogGame game;
      TForm1& form = *game.form;
      // This board differs from the one in the damaged files, so even a partly applied load would
      // show in the grid or the objects.
      build_board(form, {"####", "#P*#", "####"});
      form.Panel1.visible = true;
      game.save_as("Mine");
      // Paused after the save, since a finished save starts the timer again.
      if (paused) form.FormKeyDown(key_pause, {});
      game.put("Bad.dvs", c.bytes);
      const auto grid = form.grid;
      const auto objects = objects_of(form);
      // The picture is compared as well, so a load that drew into it before finding the damage
      // would be noticed.
      const QImage scratch = form.image2.image;
      const QStringList counters = {form.Label2.caption, form.Label4.caption, form.Label10.caption,
                                    form.Label11.caption, form.Label14.caption};

      game.load("Bad.dvs");
      EXPECT_EQ(game.box_texts(), QStringList{"The saved game is damaged"});
      EXPECT_EQ(form.grid, grid);
      EXPECT_EQ(objects_of(form), objects);
      EXPECT_EQ(form.image2.image, scratch);
      EXPECT_EQ((QStringList{form.Label2.caption, form.Label4.caption, form.Label10.caption,
                             form.Label11.caption, form.Label14.caption}),
                counters);
      // The mark and the path still belong to "Mine", so a later lost life would rebuild from that
      // file and not from the damaged one.
      EXPECT_EQ(form.from_saved_game, 1);
      EXPECT_EQ(game.dialog->last_saved_game, game.save_path("Mine.dvs"));
      EXPECT_EQ(form.Timer1.enabled(), !paused);
      EXPECT_FALSE(game.dialog->open);
      EXPECT_FALSE(game.dialog->visible);
      EXPECT_FALSE(game.host->cursor_visible);
      EXPECT_FALSE(form.Label9.visible);
    }
  }
}

// A file that is gone is not a damaged one: no box appears and the dialog stays open with its
// button disabled, so the player can choose again or cancel.
TEST(SaveDialog, LoadingAVanishedFileKeepsTheDialogOpen) {
  for (const bool in_play : {true, false}) {
    SCOPED_TRACE(in_play ? "in play" : "title screen");
    DialogGame game;
    if (in_play)
      game.start_play();
    else
      game.form->FormCreate();
    game.put("Gone.dvs", "");
    int attempts = 0;
    game.player = [&](TForm2& d) {
      ASSERT_EQ(d.FileListBox1.selected, 0);
      // Removed while the dialog is open, so the list still names a file that is no longer there.
      QFile::remove(game.save_path("Gone.dvs"));
      d.Button1Click();
      ++attempts;
      EXPECT_TRUE(d.open);
      EXPECT_TRUE(d.visible);
      EXPECT_FALSE(d.Button1.enabled);
      EXPECT_TRUE(game.host->cursor_visible);
      EXPECT_FALSE(game.form->Timer1.enabled());
      // The status panel comes up as the load begins, before the file is
      // looked for.
      EXPECT_TRUE(game.form->Panel1.visible);
      // The list is not read again after the failed load, so the vanished name stays in it.
      EXPECT_EQ(d.FileListBox1.items, QStringList{"Gone.dvs"});
      d.select_file(-1);
      // With nothing selected, a press of the button neither loads nor closes.
      d.Button1Click();
      EXPECT_TRUE(d.open);
      d.Button2Click();
    };
    game.form->FormKeyDown(key_f4, {});
    EXPECT_EQ(attempts, 1);
    EXPECT_TRUE(game.box_texts().isEmpty());
    // After the cancel the timer returns to its state before F4: running in play, stopped on the
    // title screen.
    EXPECT_EQ(game.form->Timer1.enabled(), in_play);
  }
}

// Choosing a file must not touch the path used for rebuilds. If it did, the next lost life would
// put the player on the board of "Other.dvs".
TEST(SaveDialog, ACancelledDialogKeepsTheLastSavedGameForTheNextRebuild) {
  DialogGame game;
  TForm1& form = *game.form;
  game.start_play();
  game.save_as("Game");
  const auto grid = form.grid;
  const auto objects = objects_of(form);
  testing::TestGame other;
  build_board(*other.form, {"####", "#PY#", "####"}, {"6"});
  const QByteArray other_bytes = saved_game_bytes(saved_game_lines(*other.form));
  game.put("Other.dvs", other_bytes);

  // Each pass costs one life of the three the board starts with, so the second pass still rebuilds
  // the level instead of ending the game.
  for (const int key : {key_f3, key_f4}) {
    SCOPED_TRACE(key);
    // The other game is chosen (in save mode its name fills the name box),
    // then the dialog is cancelled.
    game.player = [](TForm2& d) {
      d.select_file(static_cast<int>(d.FileListBox1.items.indexOf("Other.dvs")));
      ASSERT_TRUE(d.Button1.enabled);
      d.Button2Click();
    };
    form.FormKeyDown(key, {});
    EXPECT_EQ(game.dialog->last_saved_game, game.save_path("Game.dvs"));
    EXPECT_EQ(form.from_saved_game, 1);
    EXPECT_EQ(game.contents("Other.dvs"), other_bytes);

    // Moves the board away from the saved state, so the equal grid after the lost life must come
    // from the file.
    form.Timer1Timer();
    ASSERT_NE(form.grid, grid);
    EXPECT_EQ(form.lose_life(Cause::caught_by_enemy), Flow::level_ended);
    EXPECT_EQ(form.grid, grid);
    EXPECT_EQ(objects_of(form), objects);
  }
}

TEST(SaveDialog, TheProgressDisplayNamesEachStepInTheCurrentLanguage) {
  struct Case {
    const char* way;
    std::uint8_t russian;
    // The dialog's own captions, then the level start's when a level is
    // built.
    QStringList captions;
  };
  const std::vector<Case> cases = {
      {"save", 0, {"SAVING", "LOADING"}},     {"save", 1, {"СОХРАНЕНИЕ", "ЗАГРУЗКА"}},
      {"load", 0, {"READING", "LOADING"}},    {"load", 1, {"ЧТЕНИЕ", "ЗАГРУЗКА"}},
      {"rebuild", 0, {"READING", "LOADING"}}, {"rebuild", 1, {"ЧТЕНИЕ", "ЗАГРУЗКА"}},
  };
  // Holds 1 up to columns - 1, which for 60 columns is 1 to 59.
  std::vector<int> columns_done(columns - 1);
  std::iota(columns_done.begin(), columns_done.end(), 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.way) + (c.russian ? ", Russian" : ", English"));
    DialogGame game;
    TForm1& form = *game.form;
    game.start_play();
    game.save_as("Game");
    form.russian = c.russian;
    // Drops what the first save displayed, so that only the way under test is compared.
    game.host->captions.clear();
    game.host->steps.clear();

    const std::string way = c.way;
    if (way == "save") game.save_as("Game");
    if (way == "load") game.load("Game.dvs");
    if (way == "rebuild") {
      ASSERT_EQ(form.lose_life(Cause::caught_by_enemy), Flow::level_ended);
    }

    EXPECT_EQ(game.host->captions, c.captions);
    // One step per column, the first column leaving the bar at 0.
    ASSERT_GE(game.host->steps.size(), columns_done.size());
    EXPECT_EQ(std::vector<int>(game.host->steps.begin(), game.host->steps.begin() + columns - 1),
              columns_done);
    // A save fills the bar once, which gives 59 steps. A load and a rebuild fill it twice, first
    // while reading the file and then while the level starts, which gives 118.
    EXPECT_EQ(game.host->steps.size(),
              way == "save" ? columns_done.size() : 2 * columns_done.size());
    EXPECT_TRUE(game.host->bar_of_60);
    EXPECT_FALSE(form.Label9.visible);
    EXPECT_FALSE(form.Gauge1.visible);
  }
}

// A lost life must go on even when the file is gone, damaged or not a regular file. The level is
// then built from its picture, and from_saved_game drops to 0 so that later rebuilds no longer
// look for the file.
TEST(SaveDialog, ARebuildFromAFileNoLongerReadableUsesTheLevelPictureInstead) {
  for (const std::string change :
       {"vanished", "spoilt", "a cell line naming no cell", "a pipe in its place"}) {
    SCOPED_TRACE(change);
    DialogGame game;
    TForm1& form = *game.form;
    form.level_number = 2;
    form.startlevel();
    form.Panel1.visible = true;
    TForm1::set_counter(form.Label4, 3);
    game.save_as("Game");
    ASSERT_EQ(form.from_saved_game, 1);
    if (change == "spoilt") {
      game.put("Game.dvs", "8\r\n8\r\n");
    } else if (change == "a cell line naming no cell") {
      QStringList lines = split_saved_game_lines(game.contents("Game.dvs"));
      lines[lines.indexOf("2")] = "x";
      game.put("Game.dvs", saved_game_bytes(lines));
    } else {
      // Serves two cases: the file simply vanishes, or its name is freed first because mkfifo
      // fails on an existing path.
      QFile::remove(game.save_path("Game.dvs"));
      // Nothing ever writes into the pipe: reading it would wait for ever.
      if (change != "vanished") {
        ASSERT_EQ(mkfifo(QFile::encodeName(game.save_path("Game.dvs")).constData(), 0600), 0);
      }
    }

    EXPECT_EQ(form.lose_life(Cause::ran_into_enemy), Flow::level_ended);
    TForm1 level2(*game.host);
    level2.level_number = 2;
    level2.startlevel();
    EXPECT_EQ(form.grid, level2.grid);
    EXPECT_EQ(form.from_saved_game, 0);
    // The three lives set above less the one just lost. Falling back to the picture costs nothing
    // more.
    EXPECT_EQ(form.Label4.caption, "2");
    EXPECT_EQ(form.halted, 0);
    EXPECT_TRUE(form.Timer1.enabled());
  }
}

// Lives alone do not allow a save: a halted form refuses F3 whatever the counter shows.
TEST(SaveDialog, F3DoesNothingWhileNoLevelIsInPlay) {
  // A game saved after the last level once stored level 21, which no load
  // accepts.
  struct Case {
    const char* why;
    std::function<void(DialogGame&)> reach;
  };
  const std::vector<Case> cases = {
      {"after the last level",
       [](DialogGame& game) {
         TForm1& form = *game.form;
         build_board(form, {"#####", "#P*.#", "#####"});
         form.Panel1.visible = true;
         // Taking the one diamond completes the last built-in level, so no further level follows
         // and the form halts.
         form.level_number = 20;
         ASSERT_EQ(form.arrow_key(key_right, {}), Flow::level_ended);
       }},
      {"after a level that could not be built",
       [](DialogGame& game) {
         TForm1& form = *game.form;
         form.Panel1.visible = true;
         // Asks for an external level that the temporary folder does not hold, so startlevel fails
         // and leaves the form halted.
         form.external_levels = 1;
         form.level_number = 1;
         form.from_saved_game = 0;
         form.startlevel();
         // Lives as they would be if the refused level had kept them.
         TForm1::set_counter(form.Label4, 3);
       }},
      {"on the title screen, whatever the lives",
       [](DialogGame& game) {
         game.form->FormCreate();
         TForm1::set_counter(game.form->Label4, 3);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    DialogGame game;
    TForm1& form = *game.form;
    c.reach(game);
    ASSERT_EQ(form.halted, 1);
    ASSERT_FALSE(form.Timer1.enabled());
    // Reaching the state may show boxes of its own. They are cleared so that the last check
    // concerns F3 alone.
    game.host->boxes.clear();

    game.save_as("After");
    EXPECT_EQ(game.dialogs_shown, 0);
    EXPECT_FALSE(QFileInfo::exists(game.save_path("After.dvs")));
    EXPECT_FALSE(form.Timer1.enabled());
    EXPECT_TRUE(game.box_texts().isEmpty());
  }
}

// A link in place of the saved game is refused whether or not its target exists. The target is
// neither changed nor created, and the link itself is not replaced.
TEST(SaveDialog, ASaveNeverWritesThroughASymbolicLink) {
  for (const bool dangling : {false, true}) {
    SCOPED_TRACE(dangling ? "dangling link" : "link to a file elsewhere");
    DialogGame game;
    TForm1& form = *game.form;
    game.start_play();
    QTemporaryDir elsewhere;
    const QString outside = elsewhere.filePath("precious");
    if (!dangling) {
      QFile file(outside);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write("keep me");
    }
    ASSERT_TRUE(QFile::link(outside, game.save_path("link.dvs")));

    game.save_as("link");
    EXPECT_EQ(game.box_texts(), QStringList{"Can not to save"});
    EXPECT_TRUE(game.dialog->last_saved_game.isEmpty());
    EXPECT_TRUE(QFileInfo(game.save_path("link.dvs")).isSymLink());
    // The System flag is needed because Qt leaves broken links out of a listing without it. The
    // full list also shows that no temporary file stayed behind.
    EXPECT_EQ(QDir(game.folder.filePath("save"))
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList{"link.dvs"});
    if (dangling) {
      EXPECT_FALSE(QFileInfo::exists(outside));
    } else {
      QFile file(outside);
      ASSERT_TRUE(file.open(QIODevice::ReadOnly));
      EXPECT_EQ(file.readAll(), "keep me");
    }
    EXPECT_TRUE(form.Timer1.enabled());
  }

  // A save folder that is itself a link is the player's own choice.
  DialogGame game(false);
  game.start_play();
  QTemporaryDir elsewhere;
  ASSERT_TRUE(QFile::link(elsewhere.path(), game.folder.filePath("save")));
  game.save_as("Game");
  EXPECT_TRUE(game.box_texts().isEmpty());
  EXPECT_TRUE(QFileInfo(elsewhere.filePath("Game.dvs")).isFile());
}

// Unlike a vanished file, a path that exists but is no regular file counts as damaged: the box
// appears and the dialog closes as after a cancel, with the board untouched and the timer running
// again.
TEST(SaveDialog, AGameSwappedForAPipeAfterItWasChosenIsDamaged) {
  DialogGame game;
  TForm1& form = *game.form;
  game.start_play();
  game.save_as("Game");
  const auto grid = form.grid;
  game.player = [&game](TForm2& d) {
    d.select_file(static_cast<int>(d.FileListBox1.items.indexOf("Game.dvs")));
    // Nothing ever writes into the pipe: reading it would wait for ever.
    QFile::remove(game.save_path("Game.dvs"));
    // The name has to be free before the pipe can be made, hence the removal just above. Both
    // happen after the choice, so the list was filled while "Game.dvs" was still a regular file.
    ASSERT_EQ(mkfifo(QFile::encodeName(game.save_path("Game.dvs")).constData(), 0600), 0);
    d.Button1Click();
  };
  form.FormKeyDown(key_f4, {});
  EXPECT_EQ(game.box_texts(), QStringList{"The saved game is damaged"});
  EXPECT_EQ(form.grid, grid);
  EXPECT_FALSE(game.dialog->open);
  EXPECT_TRUE(form.Timer1.enabled());
}

}  // namespace
}  // namespace delvaro
