// What a player has reached, kept in the progress file: read whole and
// checked, a damaged one started anew, a folder that cannot be written
// said once.

#include "sim/progress.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/plain_file.h"

namespace delvaro {
namespace {

using sim::Outcome;
using sim::Par;
using sim::Progress;
using sim::TapeLevel;

// As long as a SHA-256 in hex; no picture is hashed here, so any 64 hex digits do. It must stand
// before `own`, which copies it while the globals are set up in order.
const QByteArray sha(64, 'a');
const TapeLevel own{3, QStringLiteral("level3.bmp"), sha};

// A file that cannot be opened reads as empty, which fails the comparisons below because each
// expects at least the heading line.
QByteArray file_bytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(Progress, WrittenAndReadBackAsItWas) {
  Progress progress;
  progress.reach(TapeLevel::built_in(1));
  progress.reach(TapeLevel::built_in(2));
  progress.reach(own);
  // The first par offered for a level is kept whatever its figures. They are ticks, bombs and
  // lives lost, followed by the name of the tape.
  EXPECT_TRUE(progress.offer(TapeLevel::built_in(1), {412, 2, 1, "20270102-220501-level1.tape"}));
  EXPECT_TRUE(progress.offer(own, {88, 0, 0, "20270102-221000-own-level3.tape"}));
  const QByteArray bytes = progress.bytes();
  // The whole text is fixed here, order included: what was reached, then the pars. A built-in
  // level is written as its number, an own level as its picture's name and hash.
  EXPECT_EQ(bytes,
            "# Delvaro progress, format 1\n"
            "reached 1\n"
            "reached 2\n"
            "reached level3.bmp " +
                sha +
                "\n"
                "best 1 412 2 1 20270102-220501-level1.tape\n"
                "best level3.bmp " +
                sha + " 88 0 0 20270102-221000-own-level3.tape\n");
  const sim::ProgressRead read = Progress::parse(bytes);
  ASSERT_TRUE(read.progress) << read.error.toStdString();
  EXPECT_EQ(*read.progress, progress);
  EXPECT_TRUE(read.progress->reached(own));
  // The hash is part of what a level is: the same number and picture name with other contents
  // count as a level not yet reached.
  EXPECT_FALSE(read.progress->reached(TapeLevel{3, own.picture, QByteArray(64, 'b')}));
  // Reaching level 3 of an own set does not open the built-in level 3.
  EXPECT_FALSE(read.progress->reached(TapeLevel::built_in(3)));
}

TEST(Progress, KeepsTheBetterParByTicksThenBombsThenLives) {
  Progress progress;
  const TapeLevel level = TapeLevel::built_in(4);
  struct Case {
    Par par;
    bool kept;
  };
  // The rows build on each other, as each is offered against the best so far. An equal par is
  // refused, so the earlier tape stays; 301 ticks lose in spite of no bombs; 300 3 1 wins on
  // lives, 300 2 5 on bombs in spite of more lives, and 299 9 9 on ticks alone.
  const Case cases[] = {
      {{300, 3, 2, "20270102-200000-level4.tape"}, true},
      {{300, 3, 2, "20270102-200001-level4.tape"}, false},
      {{301, 0, 0, "20270102-200002-level4.tape"}, false},
      {{300, 3, 1, "20270102-200003-level4.tape"}, true},
      {{300, 2, 5, "20270102-200004-level4.tape"}, true},
      {{299, 9, 9, "20270102-200005-level4.tape"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.par.tape.toStdString());
    EXPECT_EQ(progress.offer(level, c.par), c.kept);
    if (c.kept) {
      EXPECT_EQ(progress.best(level), c.par);
    }
  }
}

TEST(Progress, RefusesAnythingButItsOwnLines) {
  const QByteArray head = "# Delvaro progress, format 1\n";
  struct Case {
    QByteArray bytes;
    const char* says;
  };
  // Level 21 has the right form but does not exist, while 0 does not even fit the form. Names with
  // a folder in them are refused, as are an empty line and a tick count too large for an int. The
  // last row is over the size limit by the length of the heading and so names no line.
  const Case cases[] = {
      {"", "1: not a progress file"},
      {"reached 1\n", "1: not a progress file"},
      {head + "reached 21\n", "2: no such level"},
      {head + "reached 0\n", "2: neither"},
      {head + "reached ../level1.bmp " + sha + "\n", "2: neither"},
      {head + "best 1 10 0 0 ../../etc/passwd\n", "2: neither"},
      {head + "best 1 10 0 0 notes.txt\n", "2: no tape's name"},
      {head + "best 1 99999999999 0 0 20270102-200000-level1.tape\n", "2: neither"},
      {head + "reached 1\n\nreached 2\n", "3: neither"},
      {head + QByteArray(Progress::max_bytes, '#'), "larger than any progress"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    const sim::ProgressRead read = Progress::parse(c.bytes);
    EXPECT_FALSE(read.progress);
    EXPECT_TRUE(read.error.startsWith(QString::fromLatin1(c.says))) << read.error.toStdString();
  }
}

TEST(ProgressFile, DamagedFileIsSaidOnceAndWrittenAnew) {
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("progress.txt"));
  ASSERT_TRUE(replace_plain_file(path, "# Delvaro progress, format 1\nreached 1\nwon 1\n"));
  // Reading, complaining and writing anew all happen in the constructor; nothing else is called
  // before the checks.
  sim::ProgressFile file(path);
  ASSERT_EQ(file.said().size(), 1);
  EXPECT_TRUE(file.said()[0].contains(QStringLiteral("is damaged (3: neither")))
      << file.said()[0].toStdString();
  // The "reached 1" line was sound but is dropped with the rest: a damaged file is not used in
  // part.
  EXPECT_FALSE(file.progress().reached(TapeLevel::built_in(1)));
  EXPECT_EQ(file_bytes(path), "# Delvaro progress, format 1\n");
  // Each new level reached is written to the file at once, without a separate call to save.
  file.reach(TapeLevel::built_in(2));
  EXPECT_EQ(file_bytes(path), "# Delvaro progress, format 1\nreached 2\n");
  EXPECT_EQ(file.said().size(), 1);
}

TEST(ProgressFile, PlaceThatCannotBeWrittenIsSaidOnceAndPlayGoesOn) {
  QTemporaryDir folder;
  struct Case {
    const char* name;
    std::function<bool(const QString& path)> spoil;
  };
  std::vector<Case> cases = {
      {"a folder in the file's place", [](const QString& path) { return QDir().mkdir(path); }},
  };
  // The superuser writes into a read-only folder all the same.
  if (geteuid() != 0)
    cases.push_back({"a read-only folder", [](const QString& path) {
                       // The folder can still be read and entered, but no file can be created in
                       // it.
                       return QFile::setPermissions(QFileInfo(path).absolutePath(),
                                                    QFile::ReadOwner | QFile::ExeOwner);
                     }});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh folder for each row, since spoiling it changes the place itself.
    QTemporaryDir place;
    const QString path = QDir(place.path()).filePath(QStringLiteral("progress.txt"));
    ASSERT_TRUE(c.spoil(path));
    sim::ProgressFile file(path);
    sim::ProgressKeeper keeper(file);
    sim::TapeHeader header;
    // Three levels started and won give many occasions to complain, yet one message is expected in
    // all.
    for (int level = 1; level <= 3; ++level) {
      header.level = TapeLevel::built_in(level);
      keeper.started(header, false);
      header.outcome = Outcome::won;
      header.outcome_tick = 100 + level;
      // arg fills both places marked %1, so level 2 gives 20270102-200002-level2.tape.
      keeper.finished(header, QStringLiteral("20270102-20000%1-level%1.tape").arg(level));
    }
    ASSERT_EQ(file.said().size(), 1);
    EXPECT_TRUE(file.said()[0].startsWith(QStringLiteral("delvaro: progress cannot be kept")));
    // What was reached is still known while the game runs.
    EXPECT_TRUE(file.progress().reached(TapeLevel::built_in(3)));
    // Level 2 was won on tick 100 + 2.
    EXPECT_EQ(file.progress().best(TapeLevel::built_in(2))->ticks, 102);
    // Gives back the right to write, without which the temporary folder could not be cleared away.
    QFile::setPermissions(place.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
}

TEST(ProgressKeeper, ParCountsTheLivesLostInTheLevelBeforeItWasWon) {
  QTemporaryDir folder;
  sim::ProgressFile file(folder.filePath(QStringLiteral("progress.txt")));
  sim::ProgressKeeper keeper(file);
  sim::TapeHeader header;
  header.level = TapeLevel::built_in(5);
  // Whether the next start is the level built anew after a lost life; the keeper goes on counting
  // lives only across such starts.
  bool again = false;
  auto play = [&](Outcome outcome, int ticks, const char* tape) {
    keeper.started(header, again);
    // Set after started(), which needs the value left by the run before; this one is for the next
    // run.
    again = outcome == Outcome::life_lost || outcome == Outcome::replayed;
    header.outcome = outcome;
    header.outcome_tick = ticks;
    header.bombs_laid = 1;
    keeper.finished(header, QString::fromLatin1(tape));
  };
  play(Outcome::life_lost, 40, "20270102-200000-level5.tape");
  play(Outcome::replayed, 10, "20270102-200001-level5.tape");
  play(Outcome::won, 300, "20270102-200002-level5.tape");
  // The life lost and the replay each cost a life, which makes 2. Ticks and bombs are those of the
  // winning tape alone: 300 and not 350, 1 and not 3.
  EXPECT_EQ(file.progress().best(header.level), (Par{300, 1, 2, "20270102-200002-level5.tape"}));
  // A new game begins the count again, also after the last life went in
  // the level; a better run replaces the par.
  play(Outcome::new_game, 3, "20270102-200003-level5.tape");
  play(Outcome::life_lost, 3, "20270102-200004-level5.tape");
  again = false;  // that was the last life: no rebuild followed
  play(Outcome::won, 250, "20270102-200005-level5.tape");
  // The life lost just before is not counted, as the winning run was started as a new one; with
  // 250 ticks it beats the par of 300.
  EXPECT_EQ(file.progress().best(header.level), (Par{250, 1, 0, "20270102-200005-level5.tape"}));
  // Read back from the file as it was kept.
  EXPECT_EQ(sim::ProgressFile(folder.filePath(QStringLiteral("progress.txt"))).progress(),
            file.progress());
}

}  // namespace
}  // namespace delvaro
