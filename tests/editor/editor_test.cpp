// The level editor on the offscreen platform: its tools driven with the
// mouse on a small board, the history, the warnings, the cleared mark, and
// the pictures it opens and saves as the game reads them.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QStatusBar>
#include <QTemporaryDir>
#include <csignal>

#include "editor/editor_window.h"
#include "editor/my_levels_dialog.h"
#include "editor/test_play.h"
#include "platform/plain_file.h"
#include "sim/replay.h"
#include "sim/tape_play.h"
#include "support/board_map.h"
#include "world/embedded_assets.h"
#include "world/level_pictures.h"

namespace delvaro::editor {
namespace {

using delvaro::testing::char_of_cell;
using delvaro::testing::picture_of_map;

// The map goes through a picture and from_picture, the conversion a level file gets after it is
// read, so a test may give just the few rows it cares about.
LevelBoard board_of(const std::vector<std::string>& map) {
  return LevelBoard::from_picture(picture_of_map(map));
}

// Reads the cells back as the same characters the maps are written in, so a failed comparison
// prints two small maps. Cells outside width and height are not looked at.
std::vector<std::string> corner(const LevelBoard& board, int width, int height) {
  std::vector<std::string> lines;
  for (int row = 0; row < height; ++row) {
    std::string line;
    for (int column = 0; column < width; ++column) line += char_of_cell(board.at({column, row}));
    lines.push_back(line);
  }
  return lines;
}

// An editor window whose boxes and questions are noted, not shown.
struct Editor {
  // Both hooks capture this and are set in the constructor body, when boxes and answer already
  // exist. answer is read at the moment of the question, so a test can change it between two
  // steps.
  Editor() {
    window.show_box = [this](const QString& text) { boxes << text; };
    window.ask_unsaved = [this](const QString&) { return answer; };
    // 30 pixels a cell, so that a cell's middle is easy to name.
    window.board_view().set_zoom(1);
  }
  // Aims at the middle of a cell by way of the view's own cell_area, so the tests speak in cells
  // whatever the zoom. sendEvent delivers before it returns, so the result can be checked on the
  // next line.
  void mouse(QEvent::Type type, Qt::MouseButton button, QPoint cell) {
    BoardView& view = window.board_view();
    const QPointF at = view.cell_area(cell).center();
    // Qt's convention for mouse events: a release names its button but no longer counts it as
    // held, while a move names no button and reports the held one.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : button;
    QMouseEvent event(type, at, view.mapToGlobal(at),
                      type == QEvent::MouseMove ? Qt::NoButton : button, held, Qt::NoModifier);
    QApplication::sendEvent(&view, &event);
  }
  // A single move event jumps straight from the first cell to the last. The pencil case from (1,
  // 2) to (5, 2) therefore passes only if the cells between two events are filled in by the
  // editor.
  void drag(Qt::MouseButton button, QPoint from, QPoint to) {
    mouse(QEvent::MouseButtonPress, button, from);
    mouse(QEvent::MouseMove, button, to);
    mouse(QEvent::MouseButtonRelease, button, to);
  }
  EditorWindow window;
  QStringList boxes;
  // With Discard as the default, a test that does not care about unsaved work can replace a
  // changed board without being stopped.
  QMessageBox::StandardButton answer = QMessageBox::Discard;
};

// Rings inside one another: wall, then earth with the player at (1, 1), then a ring of '.' cells
// around two stones at (3, 3) and (4, 3). The closed inner ring gives the flood fill a clear
// border.
const std::vector<std::string> small_board = {
    "########", "#P:::::#", "#:....:#", "#:.oo.:#", "#:....:#", "########",
};

// Points are column first, then row, while expected is a list of rows, so the cell {5, 2} is the
// sixth character of the third string.
struct ToolCase {
  const char* name;
  Tool tool;
  Qt::MouseButton button;
  QPoint from, to;
  std::vector<std::string> expected;
};

// Left paints brick, right paints diamond. The line runs over the player at (1, 1) and replaces
// it, the filled rectangle is dragged from its bottom right corner to its top left, and the flood
// fill turns the ten '.' cells into brick but leaves the two stones they surround.
TEST(EditorTools, EachToolPaintsItsCellsWithTheButtonsKind) {
  const ToolCase cases[] = {
      {"pencil drag paints every cell passed",
       Tool::pencil,
       Qt::LeftButton,
       {1, 2},
       {5, 2},
       {"########", "#P:::::#", "#%%%%%:#", "#:.oo.:#", "#:....:#", "########"}},
      {"right button paints the second kind",
       Tool::pencil,
       Qt::RightButton,
       {2, 1},
       {2, 1},
       {"########", "#P*::::#", "#:....:#", "#:.oo.:#", "#:....:#", "########"}},
      {"line",
       Tool::line,
       Qt::LeftButton,
       {1, 1},
       {4, 4},
       {"########", "#%:::::#", "#:%...:#", "#:.%o.:#", "#:..%.:#", "########"}},
      {"rectangle",
       Tool::rectangle,
       Qt::LeftButton,
       {2, 2},
       {5, 4},
       {"########", "#P:::::#", "#:%%%%:#", "#:%oo%:#", "#:%%%%:#", "########"}},
      {"filled rectangle",
       Tool::filled_rectangle,
       Qt::LeftButton,
       {5, 4},
       {2, 2},
       {"########", "#P:::::#", "#:%%%%:#", "#:%%%%:#", "#:%%%%:#", "########"}},
      {"flood fill takes the joined cells of one kind",
       Tool::flood_fill,
       Qt::LeftButton,
       {2, 2},
       {2, 2},
       {"########", "#P:::::#", "#:%%%%:#", "#:%oo%:#", "#:%%%%:#", "########"}},
  };
  for (const ToolCase& c : cases) {
    SCOPED_TRACE(c.name);
    Editor editor;
    // reset must leave the history empty, or the count of one at the end of the round would not
    // hold.
    editor.window.document().reset(board_of(small_board));
    editor.window.set_tool(c.tool);
    editor.window.choose_kind(brick, true);
    editor.window.choose_kind(diamond, false);
    editor.drag(c.button, c.from, c.to);
    EXPECT_EQ(corner(editor.window.document().board(), 8, 6), c.expected);
    // One step of the history, whatever the tool.
    EXPECT_EQ(editor.window.document().undo_stack().count(), 1);
  }
}

// The drags start and end in one cell: the left one on a stone, the right one on the player. Each
// sets the kind of its own button, and the last check shows that picking paints nothing.
TEST(EditorTools, PickChoosesTheKindUnderThePointerForThatButton) {
  Editor editor;
  editor.window.document().reset(board_of(small_board));
  editor.window.set_tool(Tool::pick);
  editor.drag(Qt::LeftButton, {3, 3}, {3, 3});
  editor.drag(Qt::RightButton, {1, 1}, {1, 1});
  EXPECT_EQ(editor.window.board_view().primary, stone);
  EXPECT_EQ(editor.window.board_view().secondary, player);
  EXPECT_EQ(corner(editor.window.document().board(), 8, 6), small_board);
}

// Two drags make two steps in the history, hence the pairs of undo and redo calls. The second drag
// paints over cells the first has emptied, so the steps have to be undone in reverse order to
// reach the old bytes.
TEST(EditorHistory, UndoAndRedoGiveBackTheSameBytesAndPicture) {
  Editor editor;
  LevelDocument& document = editor.window.document();
  document.reset(board_of(small_board));
  const QByteArray before = document.board().bitmap();
  editor.window.set_tool(Tool::filled_rectangle);
  editor.window.choose_kind(empty, true);
  editor.drag(Qt::LeftButton, {1, 1}, {6, 4});
  editor.window.set_tool(Tool::pencil);
  editor.window.choose_kind(yellow_enemy, true);
  editor.drag(Qt::LeftButton, {2, 2}, {4, 3});
  const QByteArray after = document.board().bitmap();
  const QImage drawn_after = document.picture();
  // Without this check the test would also pass if neither drag had changed anything.
  ASSERT_NE(before, after);

  document.undo_stack().undo();
  document.undo_stack().undo();
  EXPECT_EQ(document.board().bitmap(), before);
  document.undo_stack().redo();
  document.undo_stack().redo();
  EXPECT_EQ(document.board().bitmap(), after);
  // The picture drawn cell by cell is the one a fresh drawing of the board
  // gives.
  EXPECT_EQ(document.picture(), drawn_after);
  // This document has no history of changes, so its picture comes from the board alone and can
  // show up a cell that the step by step drawing left stale.
  LevelDocument fresh;
  fresh.reset(document.board());
  EXPECT_EQ(fresh.picture(), document.picture());
}

// No kind is chosen here, so the pencil paints with the one a new editor starts with, the wall
// looked for at (3, 3). After Cancel that cell must still be there; after Discard the level opens
// and the title is unmarked again.
TEST(EditorHistory, TheTitleMarksUnsavedWorkAndTheQuestionCanKeepIt) {
  Editor editor;
  editor.window.set_tool(Tool::pencil);
  editor.drag(Qt::LeftButton, {3, 3}, {3, 3});
  EXPECT_TRUE(editor.window.isWindowModified());
  editor.answer = QMessageBox::Cancel;
  EXPECT_FALSE(editor.window.open_built_in(2));
  EXPECT_EQ(editor.window.document().board().at({3, 3}), wall);
  editor.answer = QMessageBox::Discard;
  EXPECT_TRUE(editor.window.open_built_in(2));
  EXPECT_FALSE(editor.window.isWindowModified());
}

// A player, a diamond, and earth in the bottom row's second cell.
std::vector<std::string> opening_at_the_bottom() {
  // The caller puts one wall row on top, so line i of this map becomes row i + 1 of the board: the
  // first is row 1 and the last, index 38, is row 39. The lines between stay empty.
  std::vector<std::string> map(39);
  map.front() = "P*";
  map.back() = ":";
  return map;
}

// kinds lists the warnings in the order they are given; cells_of_last belongs to the last of them
// and is not compared when there are none.
struct WarningCase {
  const char* name;
  std::vector<std::string> map;
  std::vector<LevelWarning::Kind> kinds;
  std::vector<QPoint> cells_of_last;
};

// With the wall added, "P*P" puts players at (1, 1) and (3, 1), and the warning names the second
// one. A level won at once has no cell to blame, so its list is empty.
TEST(EditorWarnings, EachSurpriseOfTheGameIsNamed) {
  const std::string wall_row(60, '#');
  const WarningCase cases[] = {
      {"a sound level", {"P*"}, {}, {}},
      {"no player", {".*"}, {LevelWarning::no_player}, {{1, 1}}},
      {"two players", {"P*P"}, {LevelWarning::several_players}, {{3, 1}}},
      {"nothing to win", {"P:"}, {LevelWarning::won_at_once}, {}},
      {"an opening in the wall", opening_at_the_bottom(), {LevelWarning::open_border}, {{1, 39}}},
  };
  for (const WarningCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The map lies inside the wall, from cell (1, 1) on; its line 39 is
    // the bottom row.
    std::vector<std::string> map{wall_row};
    // The '#' in front is the left wall and moves the line one column to the right, so the first
    // character of a case lands in column 1.
    for (const std::string& line : c.map) map.push_back("#" + line);
    const LevelBoard board = board_of(map);
    std::vector<LevelWarning::Kind> kinds;
    const std::vector<LevelWarning> warnings = level_warnings(board);
    for (const LevelWarning& warning : warnings) kinds.push_back(warning.kind);
    EXPECT_EQ(kinds, c.kinds);
    // back() on an empty vector is undefined, and the sound level gives no warnings.
    if (!warnings.empty()) {
      EXPECT_EQ(warnings.back().cells, c.cells_of_last);
    }
  }
}

// The scan order runs down one column after another, so a cell's place in it is column * rows +
// row. Cell (0, 0) holds the player, which leaves 2399 stones at places 1 to 2399; the first 2204
// fit the table.
TEST(EditorWarnings, ObjectsBeyondTheTablesAreNamedByCell) {
  // A board of stones with no wall at all: 2400 stones, 196 more than the
  // table holds; the game leaves the last ones in its scan order still.
  LevelBoard board;
  for (int column = 0; column < columns; ++column)
    for (int row = 0; row < rows; ++row) board.set({column, row}, stone);
  board.set({0, 0}, player);
  const std::vector<LevelWarning> warnings = level_warnings(board);
  ASSERT_FALSE(warnings.empty());
  const LevelWarning& still = warnings.back();
  EXPECT_EQ(still.kind, LevelWarning::objects_left_still);
  // 2399 stones less the 2204 that fit leaves 195, at places 2205 to 2399. With 40 rows, 2205 / 40
  // is 55 and 2205 % 40 is 5, so the first cell is (55, 5), the one the text must name; the last
  // is (59, 39).
  ASSERT_EQ(still.cells.size(), std::size_t{2399 - 2204});
  EXPECT_EQ(still.cells.front(), QPoint(2205 / rows, 2205 % rows));
  EXPECT_EQ(still.cells.back(), QPoint(59, 39));
  EXPECT_TRUE(still.text.contains(QStringLiteral("(55, 5)"))) << still.text.toStdString();
}

// take_win puts the mark and the tape in place without a play. The mark stands for one exact
// board, so a single painted cell has to drop both it and the tape.
TEST(EditorClearMark, AnyChangeDropsItAndSavingSaysSo) {
  Editor editor;
  QTemporaryDir folder;
  editor.window.take_win({40, 1}, "# tape\n");
  ASSERT_TRUE(editor.window.document().cleared());
  editor.window.set_tool(Tool::pencil);
  editor.drag(Qt::LeftButton, {5, 5}, {5, 5});
  EXPECT_FALSE(editor.window.document().cleared());
  EXPECT_TRUE(editor.window.winning_tape().isEmpty());
  // Taking the change back is a change too: the mark stays off.
  editor.window.take_win({40, 1}, "# tape\n");
  editor.window.document().undo_stack().undo();
  EXPECT_FALSE(editor.window.document().cleared());

  const QString path = folder.filePath(QStringLiteral("mine.bmp"));
  // A solution left by an older picture under that name goes.
  ASSERT_TRUE(replace_plain_file(EditorWindow::solution_path_for(path), "key Down\n"));
  // The board is not cleared at this point, so the save has no tape to write and must remove the
  // solution file made just above; kept, it would claim to solve a picture it was not played on.
  ASSERT_TRUE(editor.window.save_to(path));
  EXPECT_TRUE(editor.window.statusBar()->currentMessage().contains(QStringLiteral("not cleared")));
  EXPECT_FALSE(QFile::exists(EditorWindow::solution_path_for(path)));
}

// Open and save must lose nothing: the file is compared byte by byte with the embedded picture,
// then read back as a level file and compared cell by cell with the board in the editor.
TEST(EditorFiles, EveryBuiltInLevelSavesAsItsOwnPicture) {
  QTemporaryDir folder;
  for (const assets::LevelBlob& level : assets::built_in_levels()) {
    SCOPED_TRACE(level.number);
    Editor editor;
    ASSERT_TRUE(editor.window.open_built_in(level.number));
    const QString path = folder.filePath(QStringLiteral("level%1.bmp").arg(level.number));
    ASSERT_TRUE(editor.window.save_to(path));
    const std::optional<QByteArray> saved = read_plain_file(path, 1 << 20);
    ASSERT_TRUE(saved);
    // Written as the built-in pictures are: the same bytes.
    EXPECT_EQ(*saved, QByteArray(reinterpret_cast<const char*>(level.bytes.data),
                                 static_cast<qsizetype>(level.bytes.size)));
    const LevelFile read = read_level_file(path);
    ASSERT_EQ(read.status, LevelFile::ok);
    EXPECT_EQ(LevelBoard::from_picture(read.picture), editor.window.document().board());
  }
}

TEST(EditorFiles, ASavedPictureStartsInTheGameAsTheSameMapBuiltIn) {
  QTemporaryDir folder;
  // Whatever the built-in number, the picture is saved as level1.bmp, because the game on this
  // folder begins at level 1. For number 7, say, own level 1 is compared with built-in level 7.
  for (int number = 1; number <= built_in_level_count; ++number) {
    SCOPED_TRACE(number);
    Editor editor;
    ASSERT_TRUE(editor.window.open_built_in(number));
    ASSERT_TRUE(editor.window.save_to(folder.filePath(QStringLiteral("level1.bmp"))));
    testing::TestGame own({1024, 768}, folder.path() + QDir::separator());
    own.form->external_levels = 1;
    own.form->begin_game(1, TForm1::new_game_lives, TForm1::new_game_bombs);
    testing::TestGame built_in;
    testing::start_built_in_level(*built_in.form, number);
    // A halted game would make the comparisons below meaningless, so the test stops here.
    ASSERT_EQ(own.form->halted, 0);
    EXPECT_EQ(own.form->grid, built_in.form->grid);
    EXPECT_EQ(testing::objects_of(*own.form), testing::objects_of(*built_in.form));
    EXPECT_EQ(own.form->player_x, built_in.form->player_x);
    EXPECT_EQ(own.form->player_y, built_in.form->player_y);
    EXPECT_EQ(own.form->Label2.caption, built_in.form->Label2.caption);
    EXPECT_EQ(own.form->Label10.caption, built_in.form->Label10.caption);
    EXPECT_EQ(own.form->Label11.caption, built_in.form->Label11.caption);
    EXPECT_EQ(own.form->Image1.image, built_in.form->Image1.image);
  }
}

// A refused picture must leave the editor as it was: one box with the exact text, the same board,
// and still no file path, as a built-in level has none.
TEST(EditorFiles, APictureTheGameRefusesOpensAsABoxWithTheGamesReason) {
  QTemporaryDir folder;
  const QString wide = folder.filePath(QStringLiteral("wide.bmp"));
  ASSERT_TRUE(QImage(61, 40, QImage::Format_RGB32).save(wide, "BMP"));
  const QString missing = folder.filePath(QStringLiteral("missing.bmp"));
  // The sizes in the second message are joined by the Cyrillic letter U+0445, not a Latin x, and
  // the comparison is exact. The picture that brings it up is 61 by 40, one column too wide.
  const std::pair<QString, QString> cases[] = {
      {missing, QStringLiteral("Can not load the file ") + missing},
      {wide, QStringLiteral("Figure should have the sizes 60\u044540")},
  };
  for (const auto& [path, box] : cases) {
    Editor editor;
    // A built-in level is opened first so that a refusal that wiped or replaced the board would
    // show in the bytes.
    ASSERT_TRUE(editor.window.open_built_in(4));
    const QByteArray before = editor.window.document().board().bitmap();
    EXPECT_FALSE(editor.window.open_picture(path));
    EXPECT_EQ(editor.boxes, QStringList{box});
    EXPECT_EQ(editor.window.document().board().bitmap(), before);
    EXPECT_TRUE(editor.window.file_path().isEmpty());
  }
}

TEST(EditorFiles, HostilePicturesOpenOrAreRefusedWithABox) {
  const QDir seeds(QStringLiteral(DELVARO_SOURCE_DIR "/fuzz/seeds/level_picture_fuzz"));
  const QStringList names = seeds.entryList(QDir::Files);
  // An empty or misplaced folder would let the loop below pass without having tried a picture.
  ASSERT_FALSE(names.isEmpty());
  for (const QString& name : names) {
    SCOPED_TRACE(name.toStdString());
    Editor editor;
    const bool opened = editor.window.open_picture(seeds.filePath(name));
    // The two outcomes allowed are opened without a box and refused with one. A silent refusal
    // fails, and so does a box for a picture that opened all the same.
    EXPECT_EQ(opened, editor.boxes.isEmpty());
  }
}

TEST(EditorFiles, AFailedSaveSaysWhyAndLeavesTheOldFile) {
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("level1.bmp"));
  ASSERT_TRUE(replace_plain_file(path, "old picture"));
  Editor editor;
  // A file size limit cuts the write short, as a full disk would.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit old_limit{};
  getrlimit(RLIMIT_FSIZE, &old_limit);
  // Starts from the old limits and lowers the soft one alone. The hard limit stays as it was, so
  // the old soft limit can be set again without extra rights.
  rlimit small = old_limit;
  small.rlim_cur = 100;
  setrlimit(RLIMIT_FSIZE, &small);
  const bool saved = editor.window.save_to(path);
  // The limit holds for the whole process, so it is lifted before any check that could write to a
  // log file.
  setrlimit(RLIMIT_FSIZE, &old_limit);
  EXPECT_FALSE(saved);
  // front() below needs an entry, hence an assertion that ends the test.
  ASSERT_EQ(editor.boxes.size(), 1);
  EXPECT_TRUE(editor.boxes.front().contains(QStringLiteral("File too large")))
      << editor.boxes.front().toStdString();
  EXPECT_EQ(read_plain_file(path, 1 << 20), QByteArray("old picture"));
  // Hidden files are listed too, so a partly written temporary file left behind would fail the
  // test as well.
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"level1.bmp"});
  EXPECT_TRUE(editor.window.file_path().isEmpty());
}

// Rows count from 0, so column 3 of row 1 is the last character of "BLB*", a diamond. The counts
// follow from the eight characters: two '*', one 'Y', one 'O', two 'B', one 'L' and one 'P'.
TEST(EditorStatus, TheStatusBarNamesThePointersCellAndTheCounts) {
  Editor editor;
  editor.window.document().reset(board_of({"P*YO", "BLB*"}));
  editor.mouse(QEvent::MouseMove, Qt::NoButton, {3, 1});
  EXPECT_EQ(editor.window.pointer_text(), QStringLiteral("Column 3, row 1: diamond"));
  EXPECT_EQ(
      editor.window.counts_text(),
      QStringLiteral("Diamonds 2  Yellow 1  Olive 1  Bomb boxes 2  Extra lives 1  Players 1"));
}

}  // namespace
}  // namespace delvaro::editor

namespace delvaro::editor {
namespace {

// Plays the board being edited in the test play's window: the keys, then
// ticks until the play is over; every box is closed as it opens.
struct Played {
  QStringList boxes;
  bool ended = false;
};
// ended stays false both when the play does not start and when it is still open after the given
// ticks, so callers check it before they rely on a win.
Played test_play(Editor& editor, const std::vector<int>& keys, int ticks) {
  Played played;
  editor.window.start_test_play();
  TestPlay* play = editor.window.test_play();
  if (!play) return played;
  // Stands in for showing the box: notes its text and answers with its first button, or with null
  // if it has none. It refers to the local played, so it serves for the length of this function.
  play->host().run_box = [&played](QMessageBox& box) -> QAbstractButton* {
    played.boxes << box.text();
    return box.buttons().value(0);
  };
  for (const int key : keys) {
    // Each key goes down and up before the one tick that follows it, so two keys make two separate
    // presses and not one long one.
    play->view().press_key(key, Qt::NoModifier);
    play->view().release_key(key, Qt::NoModifier);
    play->view().tick();
  }
  // Handling events can close the play and destroy its object. Asking the window again before each
  // tick keeps play from being used after that.
  for (int i = 0; i < ticks && editor.window.test_play() == play; ++i) {
    play->view().tick();
    QApplication::processEvents();
  }
  // Lets the closing that was queued run before the result is read. With ticks at 0, as in the Esc
  // test, the loop above handles no events at all.
  QApplication::processEvents();
  QApplication::processEvents();
  played.ended = editor.window.test_play() == nullptr;
  return played;
}

// Without a wall row the player stands at (0, 0) and the diamond at (2, 0), so two steps to the
// right win the level with no bomb laid.
const std::vector<std::string> one_diamond = {"P:*"};

// Follows one win from the play to the disk and back: the play hands over par and tape, saving
// writes picture and solution side by side, the headless replay and the tape check accept them,
// and opening the picture restores the mark from the solution.
TEST(EditorTestPlay, AWonPlayClearsTheBoardAndItsSolutionProvesThePicture) {
  Editor editor;
  editor.window.document().reset(board_of(one_diamond));
  const Played played = test_play(editor, {Qt::Key_Right, Qt::Key_Right}, 5);
  EXPECT_TRUE(played.ended);
  ASSERT_TRUE(editor.window.document().cleared());
  EXPECT_EQ(editor.window.document().cleared()->bombs_laid, 0);
  EXPECT_GT(editor.window.document().cleared()->ticks, 0);

  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("level4.bmp"));
  ASSERT_TRUE(editor.window.save_to(path));
  const QString solution = EditorWindow::solution_path_for(path);
  EXPECT_EQ(QFileInfo(solution).fileName(), QStringLiteral("level4.solution.txt"));
  // The headless replay wins the saved picture with the kept tape, and the
  // tape names the picture it was won on.
  const sim::ReplayResult proof = sim::replay_picture(path, solution);
  EXPECT_TRUE(proof.passed) << proof.failure.toStdString();
  const std::optional<QByteArray> tape = read_plain_file(solution, 1 << 20);
  ASSERT_TRUE(tape);
  EXPECT_TRUE(tape->contains("# level: level4.bmp sha256 ")) << tape->toStdString();
  const sim::TapeCheck check = sim::check_tape(solution, {folder.path()});
  EXPECT_TRUE(check.passed) << check.message.toStdString();

  // Opened again, the picture is cleared again by its own solution.
  Editor again;
  ASSERT_TRUE(again.window.open_picture(path));
  ASSERT_TRUE(again.window.document().cleared());
  EXPECT_EQ(again.window.document().cleared()->ticks, editor.window.document().cleared()->ticks);

  // A 24-bit copy with the same solution is cleared too, and saved as a
  // 16-colour picture its tape names the bytes now written.
  const QString copy = folder.filePath(QStringLiteral("copy.bmp"));
  ASSERT_TRUE(
      read_level_file(path).picture.convertToFormat(QImage::Format_RGB888).save(copy, "BMP"));
  // Its tape names the copy's bytes, as the game's own recording of it would.
  const std::optional<QByteArray> copy_bytes = read_plain_file(copy, 1 << 20);
  ASSERT_TRUE(copy_bytes);
  const sim::ReadTape read = sim::read_tape_header(*tape);
  ASSERT_TRUE(read.tape);
  sim::TapeHeader header = read.tape->header;
  // Measured before the hash is changed, as this is the length of the header in the old tape.
  // mid(header_size) further down then drops just that header and keeps the recorded play.
  const qsizetype header_size = sim::header_lines(header).size();
  // The copy shows the same map, but its file differs, so the old hash would not fit it. The name
  // in the header is left as level4.bmp.
  header.level.sha256 = QCryptographicHash::hash(*copy_bytes, QCryptographicHash::Sha256).toHex();
  ASSERT_TRUE(replace_plain_file(EditorWindow::solution_path_for(copy),
                                 sim::header_lines(header) + tape->mid(header_size)));
  Editor third;
  ASSERT_TRUE(third.window.open_picture(copy));
  ASSERT_TRUE(third.window.document().cleared());
  const QString renamed = folder.filePath(QStringLiteral("level7.bmp"));
  // The save changes both the name and the bytes of the picture, so the tape has to be given a new
  // header for the check that follows to pass.
  ASSERT_TRUE(third.window.save_to(renamed));
  const sim::TapeCheck renamed_check =
      sim::check_tape(EditorWindow::solution_path_for(renamed), {folder.path()});
  EXPECT_TRUE(renamed_check.passed) << renamed_check.message.toStdString();
}

// Two ways to end a play with no mark: leaving it by Esc, which must raise no box, and winning it
// after the document has moved on. In the second, the diamond painted at (5, 5) does not reach the
// running play, which two steps still win.
TEST(EditorTestPlay, EscComesBackWithoutAWinAndAChangedBoardIsNotCleared) {
  Editor editor;
  editor.window.document().reset(board_of(one_diamond));
  const Played played = test_play(editor, {Qt::Key_Escape}, 0);
  EXPECT_TRUE(played.ended);
  EXPECT_TRUE(played.boxes.isEmpty());
  EXPECT_FALSE(editor.window.document().cleared());

  // A board changed while the play ran is not the one that was won.
  editor.window.start_test_play();
  TestPlay* play = editor.window.test_play();
  ASSERT_TRUE(play);
  play->host().run_box = [](QMessageBox& box) { return box.buttons().value(0); };
  editor.window.document().paint({{5, 5}}, diamond, QStringLiteral("Pencil"));
  for (const int key : {Qt::Key_Right, Qt::Key_Right}) {
    play->view().press_key(key, Qt::NoModifier);
    play->view().release_key(key, Qt::NoModifier);
    play->view().tick();
  }
  for (int i = 0; i < 5; ++i) {
    // The play is fetched anew in each round because it may have closed during the last
    // processEvents.
    if (editor.window.test_play()) editor.window.test_play()->view().tick();
    QApplication::processEvents();
  }
  EXPECT_FALSE(editor.window.test_play());
  EXPECT_FALSE(editor.window.document().cleared());
}

}  // namespace
}  // namespace delvaro::editor

namespace delvaro::editor {
namespace {

// Four levels told apart by the cell right of the player.
QByteArray picture_with(Cell mark) {
  LevelBoard board = LevelBoard::new_board();
  board.set({2, 1}, mark);
  return board.bitmap();
}
// The order gives the level numbers, diamond for level 1 to brick for level 4. The kinds differ,
// so a lost, doubled or swapped level can be told from the marks alone.
const Cell marks[] = {diamond, stone, bomb, brick};

// A picture that can't be read counts as empty, which is not one of the marks. It keeps its place
// in the list, so the levels after it do not seem to have moved.
std::vector<Cell> marks_of(const LevelSet& set) {
  std::vector<Cell> found;
  for (const SetLevel& level : set.levels()) {
    const LevelFile file = read_level_bitmap(level.picture);
    found.push_back(file.status == LevelFile::ok ? LevelBoard::from_picture(file.picture).at({2, 1})
                                                 : empty);
  }
  return found;
}

// Level pictures on disk by number: no gap may come before the last.
std::vector<int> numbers_on_disk(const QString& folder) {
  std::vector<int> numbers;
  for (const QString& name : QDir(folder).entryList({QStringLiteral("level*.bmp")}, QDir::Files)) {
    int number = 0;
    if (sim::is_level_picture_name(name, &number)) numbers.push_back(number);
  }
  // The folder lists by name, where level10.bmp comes before level2.bmp, so the numbers are sorted
  // as numbers.
  std::sort(numbers.begin(), numbers.end());
  return numbers;
}

// Level 3, the bomb, gets no solution and the others get one, so a solution that ends up beside
// the wrong picture shows. A failed ASSERT leaves this function but not the test that called it.
void fill(LevelSet& set) {
  QString error;
  for (const Cell mark : marks)
    ASSERT_TRUE(set.append(picture_with(mark), mark == bomb ? QByteArray() : "tick\n", error));
}

struct SetChange {
  const char* name;
  std::function<bool(LevelSet&, QString&)> change;
  std::vector<Cell> after;
};

// Each round begins with a fresh folder and allows one step more than the round before. Whether
// the change was cut short or finished, the numbers must run from 1 without a gap and each level
// meant to stay must still be found.
TEST(MyLevels, ChangesKeepTheSetPlayableWhereverTheyStop) {
  const SetChange changes[] = {
      {"move level 2 down",
       [](LevelSet& s, QString& e) { return s.swap_with_next(2, e); },
       {diamond, bomb, stone, brick}},
      {"remove level 2",
       [](LevelSet& s, QString& e) { return s.remove(2, e); },
       {diamond, bomb, brick}},
      {"remove the last",
       [](LevelSet& s, QString& e) { return s.remove(4, e); },
       {diamond, stone, bomb}},
      {"add one",
       [](LevelSet& s, QString& e) { return s.append(picture_with(extra_life), {}, e); },
       {diamond, stone, bomb, brick, extra_life}},
  };
  for (const SetChange& c : changes) {
    SCOPED_TRACE(c.name);
    // Stopped after every step in turn, as a crash would stop it; the
    // last run goes to its end.
    for (int stop = 0;; ++stop) {
      SCOPED_TRACE(stop);
      QTemporaryDir folder;
      LevelSet set(folder.path());
      fill(set);
      // A step is allowed while its number is below stop, so with stop at 2 steps 0 and 1 may run
      // and step 2 is refused.
      set.before_step = [stop](int step) { return step < stop; };
      QString error;
      const bool done = c.change(set, error);
      const std::vector<int> numbers = numbers_on_disk(folder.path());
      for (std::size_t i = 0; i < numbers.size(); ++i)
        EXPECT_EQ(numbers[i], static_cast<int>(i) + 1);
      // Nothing that stays is lost on the way.
      const std::vector<Cell> now = marks_of(set);
      for (const Cell kept : c.after)
        if (kept != extra_life) {
          EXPECT_NE(std::find(now.begin(), now.end(), kept), now.end());
        }
      if (done) {
        EXPECT_EQ(now, c.after);
        // Each solution went with its picture.
        for (const SetLevel& level : set.levels()) {
          const bool is_bomb =
              LevelBoard::from_picture(read_level_bitmap(level.picture).picture).at({2, 1}) == bomb;
          // No solution is expected for the bomb, wherever it has moved, nor for level 5, which
          // exists just in the "add one" case and is appended without one.
          EXPECT_EQ(level.solution.isEmpty(), is_bomb || level.number == 5);
        }
        break;
      }
      // Bounds the loop, so a change that never reports success fails here and does not run for
      // ever.
      ASSERT_LT(stop, 20);
    }
  }
}

// The first add_current meets a board that is not cleared: one box and no new line. After the win
// the same call adds level 1, and its line shows the par kept in the document.
TEST(MyLevels, OnlyAClearedLevelJoinsAndANewGameThenOffersTheSet) {
  Editor editor;
  editor.window.ask_sure = [](const QString&) { return QMessageBox::Yes; };
  QTemporaryDir folder;
  editor.window.set_levels_folder(folder.path());
  editor.window.document().reset(board_of(one_diamond));
  MyLevelsDialog dialog(editor.window, editor.window.my_levels());
  dialog.add_current();
  EXPECT_EQ(editor.boxes.size(), 1);
  EXPECT_TRUE(dialog.lines().isEmpty());

  ASSERT_TRUE(test_play(editor, {Qt::Key_Right, Qt::Key_Right}, 5).ended);
  dialog.add_current();
  ASSERT_EQ(dialog.lines().size(), 1);
  const Par par = *editor.window.document().cleared();
  EXPECT_EQ(dialog.lines().front(),
            QStringLiteral("Level 1: cleared, par %1 ticks, 0 bombs laid").arg(par.ticks));

  // The game's own new game: asked whether to play the set, it plays it.
  testing::TestGame game({1024, 768}, folder.path() + QDir::separator());
  game.form->FormCreate();
  // Both answers are queued before the key, because the questions come up inside FormKeyDown: the
  // first Yes is for a new game, the second for playing the set.
  game.host->queue_answer(true);
  game.host->queue_answer(true);
  game.form->FormKeyDown(key_enter, {});
  ASSERT_EQ(game.form->external_levels, 1);
  EXPECT_EQ(game.form->halted, 0);
  // Positions are in pixels, so 2 * cell_size is column 2 of row 0, the diamond of "P:*". It shows
  // that the level came from the folder.
  EXPECT_EQ(game.form->cell_at(Position{2 * cell_size, 0}), diamond);
  EXPECT_EQ(game.form->Label2.caption, QStringLiteral("1"));

  dialog.remove_level(1);
  EXPECT_TRUE(dialog.lines().isEmpty());
  EXPECT_EQ(numbers_on_disk(folder.path()), std::vector<int>{});
}

}  // namespace
}  // namespace delvaro::editor

namespace delvaro::editor {
namespace {

// The locale is set before the editor is built, and the inner block destroys the editor before it
// is put back. The checks are EXPECT, not ASSERT, so a failure still reaches the reset; otherwise
// later tests in this process would meet Russian texts.
TEST(EditorStatus, OnARussianDesktopTheEditorSpeaksRussian) {
  QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
  {
    Editor editor;
    editor.window.document().reset(board_of({"P*", "B."}));
    editor.mouse(QEvent::MouseMove, Qt::NoButton, {1, 0});
    EXPECT_EQ(editor.window.pointer_text(), QStringLiteral("Столбец 1, строка 0: алмаз"));
    EXPECT_EQ(editor.window.windowTitle(),
              QStringLiteral("Новый уровень[*] - редактор уровней Delvaro"));
    editor.window.document().reset(board_of({"###", "#P:"}));
    EXPECT_EQ(
        editor.window.warning_lines(),
        QStringList{QStringLiteral("Ни алмазов, ни врагов: уровень пройден на первом такте")});
  }
  QLocale::setDefault(QLocale::c());
}

}  // namespace
}  // namespace delvaro::editor
