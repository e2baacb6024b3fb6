// delvaro-sim run end to end: each test writes a script, runs the built
// runner on it in a folder of its own and reads what it printed and wrote.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <string>

#include "saves/save_dialog.h"
#include "saves/save_file.h"
#include "support/board_map.h"

// Readable failure messages for the lines compared below.
inline void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}

namespace delvaro {
namespace {

// What one run of the program left behind. exit_code stays -1 unless the process ended normally,
// so a crash can match neither the 0 nor the 2 the tests expect.
struct SimRun {
  int exit_code = -1;
  QStringList out;  // the lines of standard output
  QString err;
};

// Gives each test a fresh temporary folder that serves as the program's working directory and,
// through run() and run_from_stdin(), as its --home. The run functions all end in start(), which
// blocks until the process is done, so files it wrote can be read as soon as a SimRun is returned.
class SimRunner : public ::testing::Test {
 protected:
  // A failed ASSERT here keeps the test body from running, so no test starts the program in an
  // invalid folder.
  void SetUp() override { ASSERT_TRUE(home_.isValid()); }

  QString path(const QString& name) const { return home_.filePath(name); }

  // Runs `script` from the file script.txt in the test's folder, which is
  // also the program's folder.
  SimRun run(const std::string& script, QStringList options = {}) {
    // The options are taken by value, so appending changes a copy and not the caller's list. The
    // script's name is relative; it resolves because start() sets the working directory, and it is
    // the name the error messages quote.
    return run_with_arguments(script, options << "--home" << home_.path() << "script.txt");
  }

  // The same with the whole command line given.
  SimRun run_with_arguments(const std::string& script, const QStringList& arguments) {
    // Opened without the Text flag, so the bytes go out as given: CR LF line ends and invalid
    // UTF-8 reach the parser unchanged. The file is closed before the program starts, which puts
    // the whole script on disk.
    QFile file(path(QStringLiteral("script.txt")));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(script.data(), static_cast<qint64>(script.size()));
    file.close();
    return start(arguments, {});
  }

  // The same with the script on standard input.
  SimRun run_from_stdin(const std::string& script) {
    // A lone "-" in place of the script's path makes the program read the script from standard
    // input.
    return start({"--home", home_.path(), "-"}, QByteArray::fromStdString(script));
  }

  // A missing file reads as an empty array, just like an empty one. Check that one side has
  // content before taking two equal results as proof.
  QByteArray contents(const QString& name) const {
    QFile file(path(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  QTemporaryDir home_;

 private:
  // Runs the built program once, feeds it `input` and collects both output streams after it has
  // ended.
  SimRun start(const QStringList& arguments, const QByteArray& input) {
    QProcess sim;
    sim.setWorkingDirectory(home_.path());
    sim.start(QStringLiteral(DELVARO_SIM), arguments);
    EXPECT_TRUE(sim.waitForStarted());
    sim.write(input);
    // Signals the end of input. Without it a run that reads its script from "-" would go on
    // waiting for more until the timeout below.
    sim.closeWriteChannel();
    // The limit is in milliseconds, so a run may take two minutes.
    EXPECT_TRUE(sim.waitForFinished(120000));
    SimRun result;
    // exitCode() has a meaning only after a normal exit, so a crash is mapped to -1.
    result.exit_code = sim.exitStatus() == QProcess::NormalExit ? sim.exitCode() : -1;
    const QString out = QString::fromUtf8(sim.readAllStandardOutput());
    // Splitting "a\nb\n" gives "a", "b" and "", and the empty tail is dropped below. No output at
    // all splits into one empty string, so removeLast() has something to remove and leaves an
    // empty list.
    result.out = out.split(u'\n');
    // Every line, the last one too, ends with a line feed.
    EXPECT_TRUE(result.out.isEmpty() || result.out.last().isEmpty()) << out.toStdString();
    result.out.removeLast();
    result.err = QString::fromUtf8(sim.readAllStandardError());
    return result;
  }
};

// Level 1 starts with the player at column 14, row 3; a diamond lies three
// cells down and four to the right, through earth all the way.
TEST_F(SimRunner, NewGameStartsLevelOneAndTheArrowsWalkDigAndCollect) {
  // The indented "key Right" and the explicit "tick 1" check that leading blanks are skipped and
  // that a plain "tick" means one.
  const SimRun result = run(R"(# the way to the first diamond
state
answer yes
key Enter
state
key Down
tick
key Down
tick
key Down
key Down
tick
  key Right
tick 1
key Right
tick
key Right
tick
key Right
tick
state
)");
  EXPECT_EQ(result.exit_code, 0) << result.err.toStdString();
  // Positions are in pixels, 30 to a cell: the start (14,3) prints as 420,90. Three cells down and
  // four right lead to (18,6), printed as 540,180, and the diamond collected there takes the count
  // from 25 to 24.
  EXPECT_EQ(result.out,
            QStringList({
                "state: halted=1 timer=0 level=0 lives=0 bombs=0 diamonds=0 yellow=0 olive=0 "
                "player=0,0 board=0,0 caption=",
                "question: Do you want to start new game? -> yes",
                "state: halted=0 timer=1 level=1 lives=3 bombs=5 diamonds=25 yellow=5 olive=12 "
                "player=420,90 board=0,30 caption=Level 1",
                // The second Down in one tick is not a move.
                "state: halted=0 timer=1 level=1 lives=3 bombs=5 diamonds=24 yellow=5 olive=12 "
                "player=540,180 board=0,30 caption=Level 1",
            }));
  EXPECT_TRUE(result.err.isEmpty()) << result.err.toStdString();
}

TEST_F(SimRunner, SoundsArePrintedInOrderWithTheOtherLinesAndOnlyWhenAskedFor) {
  // The player's own level 1: a diamond beside the player, a stone that
  // falls two cells and lands, and a diamond walled in out of reach.
  ASSERT_TRUE(testing::picture_of_map({"#######", "#P*:o.#", "#:::..#", "#::::.#", "#######", "*"})
                  .save(path("level1.bmp"), "BMP"));
  // The first answer starts the new game; the second accepts the player's own levels, a question
  // that comes up because level1.bmp lies in the home folder.
  const std::string script = R"(answer yes
answer yes
key Enter
key Right
state
tick
tick
state
tick
)";
  const SimRun with = run(script, {"--sounds"});
  EXPECT_EQ(with.exit_code, 0) << with.err.toStdString();
  // Two questions, two sounds and two states. The last tick adds no line, so a stone that has
  // landed is not heard again.
  ASSERT_EQ(with.out.size(), 6);
  // mid(2) skips the two questions. The walled-in diamond keeps diamonds at 1 after the first is
  // taken; with none left the level would be completed and the stone would not get to land in it.
  EXPECT_EQ(with.out.mid(2),
            QStringList({
                "sound: diamond",
                "state: halted=0 timer=1 level=1 lives=3 bombs=5 diamonds=1 yellow=0 olive=0 "
                "player=60,30 board=0,30 caption=Level 1",
                "sound: landing",
                "state: halted=0 timer=1 level=1 lives=3 bombs=5 diamonds=1 yellow=0 olive=0 "
                "player=60,30 board=0,30 caption=Level 1",
            }));

  // Without the option the same run prints exactly the other lines.
  const SimRun without = run(script);
  // The expected output is derived from the first run by removing its sound lines, so the option
  // may add lines but not alter or reorder the rest.
  QStringList others = with.out;
  others.removeIf([](const QString& line) { return line.startsWith("sound: "); });
  EXPECT_EQ(without.out, others);
  EXPECT_EQ(without.err, with.err);
}

TEST_F(SimRunner, SavingThroughTheDialogWritesTheWorldAndLoadingBringsItBack) {
  // The first "dialog ok" comes with no name typed, and the later one with an entry that does not
  // exist. Both must leave the dialog open, or the commands after them would find none and neither
  // the save nor the load would happen.
  const SimRun result = run(R"(answer yes
key Enter
key Down
tick
key Down
tick
key F3
dialog ok
dialog type  my  walk 
dialog ok
state
dump at-save.dvs
key Right
tick 3
key Right
tick 3
key Pause
state
key F4
dialog select no such game.dvs
dialog ok
dialog select my  walk .dvs
dialog ok
state
dump after-load.dvs
)");
  ASSERT_EQ(result.exit_code, 0) << result.err.toStdString();

  // The name is the rest of the line after the blanks behind "type", blanks
  // within and at its end included; the dialog adds the extension.
  const QByteArray saved = contents(QStringLiteral("save/my  walk .dvs"));
  ASSERT_FALSE(saved.isEmpty()) << QDir(path("save")).entryList().join(u'|').toStdString();
  // No tick passes between the save and the first dump, or between the load and the second, so all
  // three files must hold the same bytes.
  EXPECT_EQ(contents(QStringLiteral("at-save.dvs")), saved);
  EXPECT_EQ(contents(QStringLiteral("after-load.dvs")), saved);
  const QStringList lines = split_saved_game_lines(saved);
  ASSERT_EQ(lines.size(), 2722);  // nothing but earth has gone yet
  // The list has 2722 lines, so mid(2718) yields the last four.
  EXPECT_EQ(lines.mid(2718), QStringList({"3", "5", "0", "1"}));
  const std::optional<SavedGame> game = read_saved_game(lines);
  ASSERT_TRUE(game.has_value());
  // The cells are stored column by column, so a cell's index is column * rows + row. Here that is
  // column 14, row 5: the start row 3 plus the two steps down.
  EXPECT_EQ(game->paint[14 * rows + 5], player) << "the player two rows down";

  // The question, then the states after the save, after the walk and pause, and after the load.
  ASSERT_EQ(result.out.size(), 4) << result.out.join(u'\n').toStdString();
  EXPECT_EQ(result.out[1], result.out[3]) << "the load restores the game as it was saved";
  // The walk must have changed the state, otherwise the equality above would hold even if the load
  // did nothing.
  EXPECT_NE(result.out[2], result.out[1]);
  EXPECT_TRUE(result.out[2].startsWith("state: halted=0 timer=0 ")) << "paused before F4";
  EXPECT_TRUE(result.out[3].startsWith("state: halted=0 timer=1 ")) << "a load runs the level";
}

TEST_F(SimRunner, DialogCommandsFollowTheDialogAndAreIgnoredWithoutIt) {
  const SimRun result = run(R"(dialog ok
answer yes
key Enter
key F3
dialog type
dialog ok
dialog cancel
state
dialog type late
key F4
)");
  // A script that ends with the dialog open closes it as Cancel does.
  EXPECT_EQ(result.exit_code, 0) << result.err.toStdString();
  // The question and the one state. The final F4 prints no box text.
  EXPECT_EQ(result.out.size(), 2);
  // value() gives an empty string for an index past the end, so a run with too little output fails
  // this check instead of aborting the test program.
  EXPECT_TRUE(result.out.value(1).startsWith("state: halted=0 timer=1 ")) << "Cancel resumes";
  EXPECT_TRUE(QDir(path("save")).isEmpty()) << "an empty name cannot be saved";
  EXPECT_TRUE(result.err.contains(":1: note: no dialog is open")) << result.err.toStdString();
  EXPECT_TRUE(result.err.contains(":9: note: no dialog is open")) << result.err.toStdString();
}

// The whole script is parsed before its first command runs, so an error on the last line must keep
// the valid lines above it from having any effect.
TEST_F(SimRunner, ScriptErrorsNameTheirLineAndNothingRuns) {
  struct Case {
    std::string bad_line;
    const char* message;
  };
  // Each message is a fragment looked for in the error output. Key names are case-sensitive, so
  // "left" is unknown where "Left" is a key; 99999999999 is all digits but too large for a 32-bit
  // int; the byte 0xff cannot occur in UTF-8.
  const Case cases[] = {
      {"jump Left", "unknown command \"jump\""},
      {"key", "key needs a key name"},
      {"key left", "unknown key \"left\""},
      {"key Left shift meta", "unknown modifier \"meta\""},
      {"key Up ctrl ctrl", "given twice"},
      {"tick -1", "not a whole number"},
      {"tick 3x", "not a whole number"},
      {"tick 99999999999", "not a whole number"},
      {"tick 2 3", "unexpected \"3\""},
      {"answer maybe", "neither yes nor no"},
      {"dialog press", "unknown dialog command \"press\""},
      {"dialog ok now", "unexpected \"now\""},
      {"dialog select   ", "needs an entry name"},
      {"dump", "needs a file path"},
      {"state please", "unexpected \"please\""},
      {"shot \xff.bmp", "not valid UTF-8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bad_line);
    // All cases share one folder, so a file left by one case must not count against the next.
    QFile::remove(path("early.dvs"));
    const SimRun result = run("answer yes\r\nkey Enter\r\n\r\n  # comment\r\ndump early.dvs\r\n" +
                              c.bad_line + "\r\n");
    EXPECT_EQ(result.exit_code, 2);
    EXPECT_TRUE(result.out.isEmpty()) << result.out.join(u'\n').toStdString();
    EXPECT_TRUE(result.err.startsWith("delvaro-sim: script.txt:6: ")) << result.err.toStdString();
    EXPECT_TRUE(result.err.contains(QString::fromUtf8(c.message))) << result.err.toStdString();
    EXPECT_FALSE(QFile::exists(path("early.dvs"))) << "a command before the error ran";
  }
}

TEST_F(SimRunner, AnotherCommandWhileTheDialogIsOpenEndsTheRunAtItsLine) {
  // With the folder in place F4 prints no message about a missing one, which the check for empty
  // output relies on.
  ASSERT_TRUE(QDir(home_.path()).mkdir(QStringLiteral("save")));
  // Each line is valid by itself, so the parser accepts the script and the error arises during the
  // run, at the first of the two states.
  const SimRun result = run("key F4\ndialog select x\nstate\nstate\n");
  EXPECT_EQ(result.exit_code, 2);
  EXPECT_TRUE(result.out.isEmpty()) << result.out.join(u'\n').toStdString();
  EXPECT_TRUE(result.err.contains("script.txt:3: \"state\" while the dialog is open"))
      << result.err.toStdString();
}

TEST_F(SimRunner, AConfirmedQuitEndsTheRunAndLaterLinesAreIgnored) {
  // The first Esc finds no queued answer and is taken as no, so the game goes on. The second uses
  // the queued yes, and neither the state nor the dump after it may leave a trace.
  const SimRun result = run_from_stdin(R"(key Esc
state
answer yes
key Esc
state
dump never.dvs
)");
  EXPECT_EQ(result.exit_code, 0) << result.err.toStdString();
  EXPECT_EQ(result.out, QStringList({
                            "question: Do you want to close the game? -> no",
                            "state: halted=1 timer=0 level=0 lives=0 bombs=0 diamonds=0 yellow=0 "
                            "olive=0 player=0,0 board=0,0 caption=",
                            "question: Do you want to close the game? -> yes",
                        }));
  EXPECT_FALSE(QFile::exists(path("never.dvs")));
}

TEST_F(SimRunner, TicksWhileTheTimerIsOffChangeNothing) {
  // Three stretches of ticks: on the title screen, while paused, and after the second Pause has
  // resumed the game. The first two must change nothing, the third must.
  const SimRun result = run(R"(tick 10
state
answer yes
key Enter
key Pause
dump paused.dvs
tick 40
dump still-paused.dvs
key Right
state
key Pause
tick 40
dump running.dvs
)");
  ASSERT_EQ(result.exit_code, 0) << result.err.toStdString();
  EXPECT_TRUE(result.out.value(0).startsWith("state: halted=1 timer=0 level=0 "));
  // Paused, the arrows are ignored too.
  EXPECT_TRUE(result.out.value(2).startsWith("state: halted=0 timer=0 level=1 "));
  // Still the starting cell (14,3), although Right was pressed during the pause.
  EXPECT_TRUE(result.out.value(2).contains(" player=420,90 "));
  EXPECT_EQ(contents("still-paused.dvs"), contents("paused.dvs"));
  // The enemies of level 1 walk as soon as the world runs.
  EXPECT_NE(contents("running.dvs"), contents("paused.dvs"));
}

TEST_F(SimRunner, BoxTextsArePrintedOnOneLineInUtf8) {
  // A level1.bmp in the home folder is what brings up the question about external levels.
  ASSERT_TRUE(QFile::copy(QStringLiteral(DELVARO_SOURCE_DIR "/assets/levels/level1.bmp"),
                          path("level1.bmp")));
  // No answer is queued for the last Esc, so its question is recorded as no; after F1 its text is
  // in Cyrillic, which tests the UTF-8 output.
  const SimRun result = run(R"(key F4
dialog cancel
answer yes
answer no
key Enter
key F1
key Esc
)");
  EXPECT_EQ(result.exit_code, 0) << result.err.toStdString();
  // The "\\n" in the expected text is a backslash and an n: a line break inside a box is escaped,
  // so each box stays on one line of output.
  EXPECT_EQ(
      result.out,
      QStringList({
          "info: The directory " + QDir(home_.path()).absolutePath() + "/save does not exists",
          "question: Do you want to start new game? -> yes",
          "question: The external game levels have been detected!!!\\nDo you want to play "
          "with them? -> no",
          QString::fromUtf8("question: Выйти из игры? -> no"),
      }));
}

// The runner plays the very core the game runs: the same keys on a game
// window in this process draw the same board in the same place.
TEST_F(SimRunner, RunnerAndGameWindowAgreeOnTheBoardAndItsPlace) {
  const SimRun result = run(R"(answer yes
key Enter
key Left
tick 4
state
shot board.bmp
)",
                            {"--screen", "640x480"});
  ASSERT_EQ(result.exit_code, 0) << result.err.toStdString();

  // The screen size must match the --screen option above, since the board's place on the window is
  // compared too.
  testing::TestGame game({640, 480}, home_.path());
  TForm1& form = *game.form;
  form.FormCreate();
  TForm2 dialog(form);
  // Queued before Enter is sent, because Enter asks whether to start a new game and needs the
  // answer at once.
  game.host->queue_answer(true);
  form.FormKeyDown(key_enter, {});
  form.FormKeyDown(key_left, {});
  // Four direct timer calls stand for the script's "tick 4".
  for (int i = 0; i < 4; ++i) form.Timer1Timer();

  ASSERT_EQ(result.out.size(), 2);
  EXPECT_TRUE(result.out[1].contains(QStringLiteral(" player=%1,%2 board=%3,%4 caption=Level 1")
                                         .arg(form.player_x)
                                         .arg(form.player_y)
                                         .arg(form.Image1.left)
                                         .arg(form.Image1.top)))
      << result.out[1].toStdString();

  const QByteArray bmp = contents("board.bmp");
  // 54 bytes are the 14-byte file header and the 40-byte info header of a BMP; the check keeps
  // field() from reading past the end.
  ASSERT_GE(bmp.size(), 54);
  // Reads a little-endian number by starting at its highest byte: the bytes 18 00 at offset 28
  // give 0, then 0 << 8 | 0x18 = 24.
  auto field = [&](int at, int bytes) {
    int value = 0;
    for (int i = bytes - 1; i >= 0; --i)
      value = value << 8 | static_cast<unsigned char>(bmp[at + i]);
    return value;
  };
  EXPECT_EQ(field(28, 2), 24) << "bits per pixel";
  EXPECT_EQ(field(30, 4), 0) << "no compression";
  EXPECT_EQ(field(18, 4), board_width);
  EXPECT_EQ(field(22, 4), board_height);
  // Both pictures are converted to one pixel format first, since QImage compares formats as well
  // as pixels.
  const QImage shot = QImage::fromData(bmp, "BMP").convertToFormat(QImage::Format_RGB32);
  EXPECT_TRUE(shot == form.Image1.image.convertToFormat(QImage::Format_RGB32));
}

TEST_F(SimRunner, BadCommandLinesAreRefusedWithTheirReason) {
  struct Case {
    QStringList arguments;
    const char* message;
  };
  // The sizes cover a wrong separator, a zero, and width and height each above the limit, with
  // 8193 just one past it.
  const Case cases[] = {
      {{"--screen", "1024*768", "script.txt"}, "--screen"},
      {{"--screen", "0x768", "script.txt"}, "--screen"},
      {{"--screen", "8193x100", "script.txt"}, "each from 1 to 8192"},
      {{"--screen", "100x16000", "script.txt"}, "each from 1 to 8192"},
      // An endless input is refused once it passes 16 MiB.
      {{"--home", ".", "/dev/zero"}, "/dev/zero: a script may hold at most 16 MiB"},
      {{"--home", "no-such-folder", "script.txt"}, "is not a folder"},
      {{"--home"}, "needs a value"},
      {{"--speed", "2", "script.txt"}, "unknown option"},
      {{"--home", ".", "script.txt", "other.txt"}, "only one script"},
      {{"--home", ".", "missing.txt"}, "cannot read missing.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.join(u' ').toStdString());
    // A valid script.txt is written for each case, so the refusal comes from the arguments, and
    // the empty output shows that its "state" did not run.
    const SimRun result = run_with_arguments("state\n", c.arguments);
    EXPECT_EQ(result.exit_code, 2);
    EXPECT_TRUE(result.out.isEmpty());
    EXPECT_TRUE(result.err.contains(c.message)) << result.err.toStdString();
  }
  EXPECT_TRUE(run_with_arguments("", {"--home", "."}).err.contains("no script given"));
}

}  // namespace
}  // namespace delvaro
