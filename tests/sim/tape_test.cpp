// Tapes: recorded from what the game is handed, written to the tapes
// folder, and checked by playing them on the level they name.

#include "sim/tape.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "platform/plain_file.h"
#include "saves/save_dialog.h"
#include "sim/built_in_levels.h"
#include "sim/tape_play.h"
#include "sim/tape_shelf.h"
#include "support/board_map.h"

namespace delvaro {
namespace {

using sim::Outcome;

// A file that cannot be opened reads as empty. A missing solution then plays no command, and the
// test stops where it expects level 2.
QByteArray file_bytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A game played as the window plays it: every key and tick goes through a
// recorder, and the answers given to questions are told to it.
struct Desk {
  // The order of the members matters: they are destroyed from the last to the first, so the
  // recorder goes before the form it watches, the form before its host, and the folder last of
  // all.
  QTemporaryDir folder;
  std::unique_ptr<HeadlessHost> host;
  std::unique_ptr<TForm1> form;
  std::unique_ptr<TForm2> dialog;
  std::unique_ptr<sim::TapeRecorder> recorder;
  // Finished tapes in the order in which their levels ended; a tape still being recorded is not
  // here.
  std::vector<sim::TapeRecorder::Finished> tapes;

  Desk() {
    host = std::make_unique<HeadlessHost>(QSize(1024, 768), folder.path() + u'/');
    form = std::make_unique<TForm1>(*host);
    form->FormCreate();
    dialog = std::make_unique<TForm2>(*form);
    recorder = std::make_unique<sim::TapeRecorder>(*form);
    // A fixed time makes the date in the header and the name of the tape predictable.
    recorder->clock = [] { return QDateTime(QDate(2027, 1, 2), QTime(22, 5, 1), Qt::UTC); };
    // The callback holds this Desk's address, so a Desk has to stay where it was built.
    recorder->on_finished = [this](const sim::TapeRecorder::Finished& t) { tapes.push_back(t); };
  }

  // Presses one key the way the recorder needs it: before_key, the key itself, the answers,
  // after_key. The answers are queued beforehand because the form asks its questions while it
  // handles the key.
  void key(int code, ShiftState shift = {}, std::vector<bool> answers = {}) {
    for (bool yes : answers) host->queue_answer(yes);
    // The host keeps every box it has shown, so only those from here on belong to this key.
    const std::size_t before = host->boxes.size();
    recorder->before_key(code, shift);
    form->FormKeyDown(code, shift);
    // The recorder is told what was really answered, read from the boxes and not from the list
    // passed in. Boxes that ask nothing are passed over.
    for (std::size_t i = before; i < host->boxes.size(); ++i)
      if (host->boxes[i].kind == HeadlessHost::Box::question)
        recorder->answered(host->boxes[i].answer);
    recorder->after_key();
  }
  // Plays up to n ticks. It stops early once the form has switched its timer off, as the real
  // timer would then send no more.
  void ticks(int n) {
    for (int i = 0; i < n && form->Timer1.enabled(); ++i) {
      recorder->before_tick();
      form->Timer1Timer();
      recorder->after_tick();
    }
  }
  // Plays a solution script's commands as a player's keys and ticks.
  void play(const QByteArray& script) {
    // In a script the answers stand before the key that raises the questions, so they are gathered
    // until that key comes.
    std::vector<bool> answers;
    for (const sim::Command& c : sim::parse_script(script).commands) {
      if (c.kind == sim::Command::answer) answers.push_back(c.yes);
      // exchange hands the answers over and leaves the list empty, so that the next key does not
      // get them again.
      if (c.kind == sim::Command::key) key(c.key_code, c.shift, std::exchange(answers, {}));
      if (c.kind == sim::Command::tick) ticks(c.count);
    }
  }
  // Writes a tape where the game's tapes folder would be.
  QString write(const sim::TapeRecorder::Finished& tape) {
    // Returns the path of the tape, or an empty string if the shelf could not keep it.
    sim::TapeShelf shelf(QDir(folder.path()).filePath(QStringLiteral("tapes")));
    return shelf.keep(tape).value_or(QString());
  }
  // The folders to search for the picture are worked out from the tape's own path, which is why
  // write() puts the tape in a tapes folder beside level1.bmp.
  sim::TapeCheck check(const QString& path) {
    return sim::check_tape(path, sim::default_picture_folders(path));
  }
  void put_picture(const std::vector<std::string>& map) {
    // Overwrites any earlier level1.bmp, which lets a test change the picture after recording. A
    // failed ASSERT leaves only this function, not the test that called it.
    ASSERT_TRUE(
        testing::picture_of_map(map).save(QDir(folder.path()).filePath("level1.bmp"), "BMP"));
  }
};

// A stone over a gap over the player: it falls on the second tick.
const std::vector<std::string> stone_over_the_player = {
    "#######",  //
    "#..o..#",  //
    "#.....#",  //
    "#..P..#",  //
    "#*....#",  //
    "#######",
};

TEST(Tapes, WonLevelIsKeptAsASolutionThatTheCheckReplaysToItsTick) {
  Desk desk;
  // One Yes starts the built-in levels, since the folder has no level1.bmp; tests that put one
  // there have a second question to answer.
  desk.key(key_enter, {}, {true});
  ASSERT_EQ(desk.form->level_number, 1);
  const QByteArray solution =
      file_bytes(QStringLiteral(DELVARO_SOURCE_DIR "/assets/levels/level1.solution.txt"));
  desk.play(solution);
  ASSERT_EQ(desk.form->level_number, 2);
  // Level 1 won, and level 2 on tape from its start.
  ASSERT_EQ(desk.tapes.size(), 1u);
  EXPECT_TRUE(desk.recorder->recording());
  const sim::TapeHeader& h = desk.tapes[0].header;
  // The expected figures are counted from the solution itself, so the test need not change when
  // the solution does. A key with Ctrl counts as a bomb laid.
  int solution_ticks = 0, solution_bombs = 0;
  for (const sim::Command& c : sim::parse_script(solution).commands) {
    if (c.kind == sim::Command::tick) solution_ticks += c.count;
    if (c.kind == sim::Command::key && c.shift.ctrl) ++solution_bombs;
  }
  EXPECT_EQ(h.level, sim::TapeLevel::built_in(1));
  EXPECT_EQ(h.outcome, Outcome::won);
  EXPECT_EQ(h.outcome_tick, solution_ticks);
  EXPECT_EQ(h.bombs_laid, solution_bombs);
  EXPECT_EQ(h.lives, 3);
  EXPECT_EQ(h.bombs, 5);
  EXPECT_EQ(h.date, QStringLiteral("2027-01-02 22:05:01 UTC"));
  // Its commands are the solution's, line for line apart from comments.
  const sim::ReadTape tape = sim::read_tape(desk.tapes[0].bytes);
  ASSERT_TRUE(tape.tape) << tape.error.toStdString();
  EXPECT_EQ(sim::parse_script(desk.tapes[0].bytes).commands.size(),
            sim::parse_script(solution).commands.size());

  // The name is made from the clock's time, 22:05:01, and the level.
  const QString path = desk.write(desk.tapes[0]);
  EXPECT_TRUE(path.endsWith(QStringLiteral("/tapes/20270102-220501-level1.tape")))
      << path.toStdString();
  const sim::TapeCheck check = desk.check(path);
  EXPECT_TRUE(check.passed) << check.message.toStdString();
}

// Every way out of a level ends its tape, on the tick it came, and the
// check finds it there.
TEST(Tapes, EachWayOutOfALevelEndsTheTapeWhereTheCheckFindsIt) {
  struct Case {
    const char* name;
    // Plays from the start of the level to the way out under test; the tick is the one the tape
    // must end on, counted from the start of that level.
    std::function<void(Desk&)> leave;
    Outcome outcome;
    int tick;
  };
  // The stone kills on tick 2 although 3 ticks are asked for. F2 and quit come after one tick, so
  // both end on 1, and the new game comes before any tick, so it ends on 0.
  const Case cases[] = {
      {"a stone on the head", [](Desk& d) { d.ticks(3); }, Outcome::life_lost, 2},
      {"F2", [](Desk& d) { d.key(key_right), d.ticks(1), d.key(key_f2, {}, {true}); },
       Outcome::replayed, 1},
      {"a new game",
       [](Desk& d) {
         // Yes to the new game, No to the player's own set.
         d.key(key_enter, {}, {true, false});
       },
       Outcome::new_game, 0},
      {"quit", [](Desk& d) { d.ticks(1), d.key(key_esc, {}, {true}); }, Outcome::quit, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Desk desk;
    desk.put_picture(stone_over_the_player);
    // The player's own set, with a question about it answered No first:
    // questions answered No are on the tape too and change nothing.
    desk.key(key_enter, {}, {true, true});
    desk.key(key_esc, {}, {false});
    desk.key(key_pause);
    // The second press lets play go on. None of these keys takes a tick, so the ticks in the table
    // still count from 0.
    desk.key(key_pause);
    c.leave(desk);
    // Exactly one: neither the refused question nor the pause ended the tape, and what is recorded
    // after the way out is not finished yet.
    ASSERT_EQ(desk.tapes.size(), 1u);
    const sim::TapeHeader& h = desk.tapes[0].header;
    EXPECT_EQ(h.outcome, c.outcome);
    EXPECT_EQ(h.outcome_tick, c.tick);
    EXPECT_EQ(h.level.picture, QStringLiteral("level1.bmp"));
    EXPECT_EQ(h.level.sha256.size(), 64);
    // Goes through the file and back, so the check sees only what the tape and the picture say.
    const sim::TapeCheck check = desk.check(desk.write(desk.tapes[0]));
    EXPECT_TRUE(check.passed) << check.message.toStdString();
  }
}

TEST(Tapes, StartOfALevelBuiltAnewForALostLifeIsToldApart) {
  Desk desk;
  desk.put_picture(stone_over_the_player);
  std::vector<bool> again;
  // Collects the flag of every start, the first one included, so the four starts below give four
  // entries.
  desk.recorder->on_started = [&](const sim::TapeHeader&, bool a) { again.push_back(a); };
  desk.key(key_enter, {}, {true, true});
  desk.ticks(3);                          // the stone: the level again
  desk.key(key_f2, {}, {true});           // F2: again
  desk.key(key_enter, {}, {true, true});  // a new game: from the start
  EXPECT_EQ(again, (std::vector<bool>{false, true, true, false}));
}

TEST(Tapes, LevelRebuiltFromASavedGameIsNotRecorded) {
  Desk desk;
  desk.put_picture(stone_over_the_player);
  desk.key(key_enter, {}, {true, true});
  // Saved at once; the life lost then rebuilds the level from the save.
  desk.host->on_dialog = [](TForm2& dialog) {
    dialog.set_name_text(QStringLiteral("start"));
    dialog.Button1Click();
  };
  desk.key(key_f3);
  // Makes sure that the save took effect; otherwise the lost life would rebuild the level from its
  // picture and the test would prove nothing.
  ASSERT_EQ(desk.form->from_saved_game, 1);
  desk.ticks(3);
  ASSERT_EQ(desk.tapes.size(), 1u);  // the life lost ends the level's tape
  EXPECT_EQ(desk.tapes[0].header.outcome, Outcome::life_lost);
  // The game is running again, so the recorder's silence does not come from a game that has
  // stopped.
  EXPECT_EQ(desk.form->halted, 0);
  EXPECT_FALSE(desk.recorder->recording());
}

TEST(Tapes, ChangedOrMissingPictureIsRefusedAndSaysWhy) {
  Desk desk;
  desk.put_picture(stone_over_the_player);
  desk.key(key_enter, {}, {true, true});
  desk.ticks(3);
  ASSERT_EQ(desk.tapes.size(), 1u);
  const QString path = desk.write(desk.tapes[0]);
  const QString picture = QDir(desk.folder.path()).filePath("level1.bmp");

  std::vector<std::string> changed = stone_over_the_player;
  // One more diamond in the same row: the map keeps its size, and only its contents differ.
  changed[4] = "#**...#";
  desk.put_picture(changed);
  sim::TapeCheck check = desk.check(path);
  EXPECT_FALSE(check.passed);
  EXPECT_TRUE(check.message.contains(QStringLiteral("has changed"))) << check.message.toStdString();
  // The message gives the hash that the tape was recorded with, so that the right picture can be
  // told from others.
  EXPECT_TRUE(check.message.contains(QString::fromLatin1(desk.tapes[0].header.level.sha256)));

  // With no picture at all the reason is a different one: not found, instead of changed.
  ASSERT_TRUE(QFile::remove(picture));
  check = desk.check(path);
  EXPECT_FALSE(check.passed);
  EXPECT_TRUE(check.message.contains(QStringLiteral("level1.bmp it was played on is not in")))
      << check.message.toStdString();
}

TEST(Tapes, TapeThatDoesNotKeepToItsOutcomeFails) {
  Desk desk;
  desk.put_picture(stone_over_the_player);
  desk.key(key_enter, {}, {true, true});
  desk.ticks(3);
  ASSERT_EQ(desk.tapes.size(), 1u);
  struct Case {
    const char* name;
    QByteArray from, to;
    const char* says;
  };
  // Each row alters the text of a good tape so that header and play no longer agree. The stone
  // still kills on tick 2, whatever the header claims.
  const Case cases[] = {
      {"another tick", "at tick 2", "at tick 3",
       "recorded as life lost at tick 3, but replayed it ended in life lost at tick 2"},
      {"another outcome", "life lost at", "won at",
       "recorded as won at tick 2, but replayed it ended in life lost"},
      {"more after the end", "tick 2\n", "tick 4\n", "and the tape goes on"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim::TapeRecorder::Finished tape = desk.tapes[0];
    // replace() does nothing if the text is not there; the tape would then pass unaltered, and the
    // failure would point to the wrong place.
    ASSERT_TRUE(tape.bytes.contains(c.from)) << tape.bytes.toStdString();
    // Every occurrence is replaced, so the last row also rewrites the outcome line, which ends in
    // "tick 2" as well.
    tape.bytes.replace(c.from, c.to);
    // The rows share one date, so the shelf has to give each tape a name of its own.
    const sim::TapeCheck check = desk.check(desk.write(tape));
    EXPECT_FALSE(check.passed);
    EXPECT_TRUE(check.message.contains(QString::fromLatin1(c.says))) << check.message.toStdString();
  }
}

TEST(Tapes, HostileTapesAreRefusedWithAReasonAndWriteNothing) {
  QTemporaryDir folder;
  const QByteArray header =
      "# Delvaro tape, format 1\n# level: 1\n# start: lives 3, bombs 5\n"
      "# outcome: won at tick 0\n# bombs laid: 0\n# date: 2027-01-02 22:05:01 UTC\n"
      "# game: delvaro 1.0\n";
  // Where dump and shot would write if they were carried out; the file must still be absent after
  // all rows.
  const QString written = folder.filePath(QStringLiteral("written"));
  struct Case {
    QByteArray bytes;
    const char* says;
  };
  // The rows that alter the header work on a copy, because replace() changes the array it is
  // called on. The second row states its length of 8, as the text begins with a zero byte that
  // would otherwise end it.
  const Case cases[] = {
      {"", "1: not a tape's header"},
      {QByteArray("\x00\xff\xfe junk", 8), "1: not a tape's header"},
      {"key Right\ntick\n", "1: not a tape's header"},
      {QByteArray(header).replace("format 1", "format 7"), "a tape of format 7"},
      {QByteArray(header).replace("level: 1", "level: 21"), "no built-in level 21"},
      {QByteArray(header).replace("level: 1", "level: ../level1.bmp sha256 " + QByteArray(64, 'a')),
       "2: not a tape's header"},
      {QByteArray(header).replace("lives 3", "lives 0"), "at least one life"},
      {QByteArray(header).replace("won", "lost"), "unknown outcome \"lost\""},
      {QByteArray(header).replace("tick 0", "tick 99999999999"), "4: not a tape's header"},
      {header + "dump " + written.toUtf8() + "\n", "8: \"dump\" in a tape"},
      {header + "shot " + written.toUtf8() + "\n", "8: \"shot\" in a tape"},
      {header + "dialog ok\n", "8: \"dialog ok\" in a tape"},
      {header + "key Sideways\n", "8: unknown key"},
      {header + QByteArray(sim::tape_max_bytes, '#'), "larger than any tape"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    const QString path = folder.filePath(QStringLiteral("hostile.tape"));
    ASSERT_TRUE(replace_plain_file(path, c.bytes));
    // The folder is given for pictures as well, so a refusal is due to the tape and not to having
    // nowhere to look.
    const sim::TapeCheck check = sim::check_tape(path, {folder.path()});
    EXPECT_FALSE(check.passed);
    EXPECT_TRUE(check.message.contains(QString::fromLatin1(c.says))) << check.message.toStdString();
  }
  EXPECT_FALSE(QFileInfo::exists(written));
  EXPECT_FALSE(sim::check_tape(folder.filePath("absent.tape"), {}).passed);
}

// A built-in level's solution is watched as a tape: its level told by its
// name or its first line, its start by the solutions before it.
TEST(Tapes, SolutionIsReadAsATapeOfItsLevelFromWhereTheGameComesToIt) {
  const QByteArray level1 =
      file_bytes(QStringLiteral(DELVARO_SOURCE_DIR "/assets/levels/level1.solution.txt"));
  // Level 1 is really played here, to learn with how many lives and bombs the game comes to level
  // 2.
  Desk desk;
  desk.key(key_enter, {}, {true});
  desk.play(level1);
  ASSERT_EQ(desk.form->level_number, 2);
  struct Case {
    QByteArray bytes;
    QString name;
    int level;  // 0: refused
    const char* says;
  };
  // The level comes from the file name in the first row and from the first line in the second.
  // Neither tells it in the third, and 21 is no built-in level. The last row has a good name but a
  // command that tapes may not hold.
  const Case cases[] = {
      {"key Right\ntick 3\n", "level2.solution.txt", 2, ""},
      {"# Level 2: whatever\nkey Right\n", "mine.txt", 2, ""},
      {"key Right\n", "mine.txt", 0, "neither a tape nor a built-in level's solution"},
      {"key Right\n", "level21.solution.txt", 0, "neither a tape nor"},
      {"key Right\ndump /tmp/x\n", "level2.solution.txt", 0, "2: \"dump\" in a tape"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name.toStdString());
    const sim::ReadTape read = sim::read_watchable(c.bytes, c.name);
    // Stops the test if a tape was read where none was due, or the other way round.
    ASSERT_EQ(read.tape.has_value(), c.level != 0) << read.error.toStdString();
    if (!read.tape) {
      EXPECT_TRUE(read.error.startsWith(QString::fromLatin1(c.says))) << read.error.toStdString();
      continue;
    }
    EXPECT_EQ(read.tape->header.level, sim::TapeLevel::built_in(c.level));
    // The lives and bombs are compared with the counters on the form that has just won level 1.
    EXPECT_EQ(read.tape->header.lives, TForm1::counter(desk.form->Label4));
    EXPECT_EQ(read.tape->header.bombs, TForm1::counter(desk.form->Label14));
  }
}

TEST(TapeShelf, KeepsTheBestWonTapeOfEachLevelAndTheFiftyNewestOthers) {
  QTemporaryDir folder;
  sim::TapeShelf shelf(folder.filePath(QStringLiteral("tapes")));
  // Moves on by one second for each tape, which gives the tapes a clear order by age and keeps
  // their names apart.
  int second = 0;
  auto keep = [&](int level, Outcome outcome, int ticks, int bombs) {
    sim::TapeHeader h;
    h.level.number = level;
    h.lives = 3;
    h.outcome = outcome;
    h.outcome_tick = ticks;
    h.bombs_laid = bombs;
    h.date = QDateTime(QDate(2027, 1, 2), QTime(20, 0), Qt::UTC)
                 .addSecs(second++)
                 .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss 'UTC'"));
    h.version = QStringLiteral("1.0");
    // The tape is a header without commands; nothing is replayed here. The path returned is empty
    // if the tape was not kept.
    return shelf.keep({h, sim::header_lines(h)}).value_or(QString());
  };
  // Best by fewer ticks, then fewer bombs: 90 with 1 beats 90 with 2, and 120 loses without any
  // bomb. The two beaten tapes count among the others and, being older than the 55 below, are the
  // first to go.
  const QString best_of_2 = keep(2, Outcome::won, 90, 1);
  keep(2, Outcome::won, 90, 2);
  keep(2, Outcome::won, 120, 0);
  const QString only_of_3 = keep(3, Outcome::won, 500, 9);
  std::vector<QString> others;
  for (int i = 0; i < 55; ++i) others.push_back(keep(1 + i % 4, Outcome::life_lost, i, 0));

  std::vector<QString> left;
  for (const sim::ShelvedTape& t : shelf.tapes()) left.push_back(t.path);
  // The list runs from the newest to the oldest: of the lost tapes 0 to 54, those from 54 down to
  // 5 are left.
  std::vector<QString> expected(others.rbegin(), others.rbegin() + 50);
  // The best tapes stay beyond the fifty, however old. That of level 3 was kept after that of
  // level 2, so it comes first.
  expected.push_back(only_of_3);
  expected.push_back(best_of_2);
  EXPECT_EQ(left, expected);
  ASSERT_TRUE(shelf.best_of(sim::TapeLevel::built_in(2)));
  EXPECT_EQ(shelf.best_of(sim::TapeLevel::built_in(2))->path, best_of_2);
  EXPECT_FALSE(shelf.best_of(sim::TapeLevel::built_in(5)));

  // A second tape within the same second takes a name of its own; a file
  // not named as a tape is never touched.
  ASSERT_TRUE(replace_plain_file(folder.filePath("tapes/notes.txt"), "mine"));
  // Goes back to the second of the last lost tape. That was i = 54, on level 1 + 54 % 4 = 3, so
  // another tape of level 3 runs into the same name and gets "-2".
  --second;
  const QString twin = keep(3, Outcome::quit, 1, 0);
  EXPECT_TRUE(twin.endsWith(QStringLiteral("-level3-2.tape"))) << twin.toStdString();
  // Keeping the twin made the shelf one over its fifty again, so this also shows that clearing out
  // passes the note by.
  EXPECT_TRUE(QFileInfo::exists(folder.filePath("tapes/notes.txt")));
}

TEST(TapeShelf, LinkInPlaceOfTheFolderIsRefused) {
  QTemporaryDir folder, elsewhere;
  // The link leads to a real folder that can be written to, so only the check for a link can stop
  // the tape.
  ASSERT_TRUE(QFile::link(elsewhere.path(), folder.filePath("tapes")));
  sim::TapeShelf shelf(folder.filePath(QStringLiteral("tapes")));
  QString error;
  EXPECT_FALSE(shelf.keep({sim::TapeHeader{}, "x"}, &error));
  EXPECT_TRUE(error.contains(QStringLiteral("symbolic link")));
  // Nothing may have been written through the link before the refusal.
  EXPECT_TRUE(QDir(elsewhere.path()).isEmpty());
}

}  // namespace
}  // namespace delvaro
