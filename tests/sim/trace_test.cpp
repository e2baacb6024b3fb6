// The trace of a game (one line per tick, one per level built) and the
// replay of recorded solutions that compares against it.

#include "sim/trace.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

#include "sim/replay.h"
#include "sim/runner.h"
#include "sim/script.h"
#include "support/board_map.h"

namespace delvaro::sim {
namespace {

// A sink for the runner's printed output, closed at the end of the scope.
struct Null {
  std::FILE* file = std::fopen("/dev/null", "w");
  ~Null() { std::fclose(file); }
};

// Plays a script inside this process and returns its trace lines; printed output and notes are
// discarded. An empty home leaves the option at an empty string.
QStringList trace_of(const char* script, const QString& home = QString()) {
  // Declared before the runner so that it is destroyed after it: the runner holds the file pointer
  // for its whole life.
  Null null;
  Options options;
  options.home = home;
  Runner runner(parse_script(QByteArray(script)).commands, options, QStringLiteral("t"), null.file,
                null.file);
  // Recording is switched on before run(), so the first level's build line is part of the result.
  runner.start_trace();
  runner.run();
  return runner.take_trace_lines();
}

TEST(Trace, EachTickIsOneLineWithTheCellsItChangedAndTheSameGameGivesTheSameTrace) {
  // One tick and then two more make three; the five after Pause must not appear. With the build
  // line that gives four lines.
  const char* script =
      "answer yes\nkey Enter\nkey Down\ntick\nkey Down\ntick 2\nkey Pause\ntick 5\n";
  const QStringList trace = trace_of(script);
  // The build, then three ticks; the paused world adds nothing.
  ASSERT_EQ(trace.size(), 4) << trace.join(u'\n').toStdString();
  EXPECT_TRUE(trace[0].startsWith(QStringLiteral("build level=1 hash=")));
  EXPECT_TRUE(
      trace[0].contains(QStringLiteral(" lives=3 bombs=5 diamonds=25 yellow=5 olive=12 "
                                       "player=420,90")));
  // The player's step down from (14,3) shows as the two cells it changed.
  EXPECT_TRUE(trace[1].startsWith(QStringLiteral("tick 1 level=1 ")));
  // An entry reads column,row=kind: the cell left behind turns empty (0) and the one below becomes
  // the player (1). The key moves the player before the tick, and the change is reported in that
  // tick's line.
  EXPECT_TRUE(trace[1].contains(QStringLiteral(" 14,3=0 14,4=1")));
  EXPECT_TRUE(trace[3].startsWith(QStringLiteral("tick 3 level=1 ")));
  // The player takes a step before each of these two ticks, so the worlds differ and so must their
  // hashes.
  EXPECT_NE(parse_trace_line(trace[1])->hash, parse_trace_line(trace[2])->hash);
  // A second run in a new runner must repeat every line, hashes included; replaying against a
  // recorded trace depends on this.
  EXPECT_EQ(trace_of(script), trace);
}

// The world hash as its definition says it, one byte at a time: FNV-1a over
// the grid, each table's positions (x then y, 64 bits each) and bytes, the
// blast queues, the flags, the player, the board's place and the captions.
std::uint64_t hash_byte_by_byte(const TForm1& form) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  auto bytes = [&h](const void* data, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i)
      h = (h ^ static_cast<const unsigned char*>(data)[i]) * 0x100000001b3ull;
  };
  auto number = [&bytes](std::int64_t v) { bytes(&v, sizeof v); };
  auto positions = [&number](const SlotTable& table) {
    for (const Position& p : table.pos) {
      number(p.x);
      number(p.y);
    }
  };
  bytes(form.grid.data(), form.grid.size());
  for (const FallingTable* table : {&form.bomb_table, &form.diamond_table, &form.stone_table}) {
    positions(*table);
    bytes(table->falling.data(), table->falling.size());
  }
  for (const EnemyTable* table : {&form.yellow_table, &form.olive_table}) {
    positions(*table);
    bytes(table->direction.data(), table->direction.size());
  }
  positions(form.blast_queue_a);
  positions(form.blast_queue_b);
  for (const std::int64_t v :
       {std::int64_t{form.blast_phase}, std::int64_t{form.halted},
        std::int64_t{form.Timer1.enabled() ? 1 : 0}, std::int64_t{form.level_number},
        std::int64_t{form.external_levels}, std::int64_t{form.from_saved_game},
        std::int64_t{form.player_x}, std::int64_t{form.player_y}, std::int64_t{form.Image1.left},
        std::int64_t{form.Image1.top}})
    number(v);
  for (const Label* label :
       {&form.Label4, &form.Label14, &form.Label2, &form.Label10, &form.Label11, &form.Label7}) {
    number(label->caption.size());
    bytes(label->caption.constData(), static_cast<std::size_t>(label->caption.size()) * 2);
  }
  return h;
}

TEST(Trace, TheWorldHashIsFnvOverTheWholeWorldWhateverTheTablesHold) {
  testing::Board board;
  board.build({"##########", "#P:o*.Y.O#", "#:b:o.:::#", "##########"});
  const TForm1& form = board.f;
  EXPECT_EQ(world_hash(form), hash_byte_by_byte(form));
  // A freed slot keeps its y; positions off the cell grid and past the
  // board, a code that is no cell, a caption that is no number.
  board.f.stone_table.free(0);
  board.f.bomb_table.pos[0] = {31, -7};
  board.f.yellow_table.pos[0] = {4000, 1u << 30};
  board.f.diamond_table.falling[0] = 200;
  board.f.grid[5] = 77;
  board.f.Label7.caption = QStringLiteral("Уровень 1");
  board.f.blast_queue_b.add({60, 90});
  EXPECT_EQ(world_hash(form), hash_byte_by_byte(form));
}

TEST(Trace, ALevelEndedByAKeyOrATickStartsTheNextLevelWithItsBuildLine) {
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  // Level 1: a diamond beside the player; level 2: a stone falling onto the
  // only enemy, which ends the level inside a tick.
  ASSERT_TRUE(testing::picture_of_map({"#####", "#P*:#", "#####"})
                  .save(QDir(home.path()).filePath(QStringLiteral("level1.bmp")), "BMP"));
  // The second "key Right" pushes the stone from (2,1) to (3,1), into the enemy's column.
  ASSERT_TRUE(testing::picture_of_map({"#####", "#Po.#", "#::.#", "#::Y#", "#####"})
                  .save(QDir(home.path()).filePath(QStringLiteral("level2.bmp")), "BMP"));
  // A third level is there to take the ticks that remain after the second has ended.
  ASSERT_TRUE(testing::picture_of_map({"####", "#P:#", "####"})
                  .save(QDir(home.path()).filePath(QStringLiteral("level3.bmp")), "BMP"));
  // The second yes accepts the level pictures in the folder. Of the eight ticks, one before the
  // push and seven after it, six belong to level 2 and two to level 3.
  const QStringList trace = trace_of(
      "answer yes\nanswer yes\nkey Enter\nkey Right\ntick\nkey Right\ntick 7\n", home.path());
  QStringList heads;
  // Keeps the first two words of each line, enough to show the order of builds and ticks.
  for (const QString& line : trace) heads << line.section(u' ', 0, 1);
  // In level 2 the enemy walks up under the stone's new place, turns back
  // down, and the stone follows it to its old cell: the sixth tick crushes it.
  EXPECT_EQ(heads.join(u'/'), QStringLiteral("build level=1/build level=2/tick 1/tick 2/tick 3/"
                                             "tick 4/tick 5/tick 6/build level=3/tick 1/tick 2"))
      << trace.join(u'\n').toStdString();
  // Index 7 follows from two build lines and five ticks. A tick that ends its level carries no
  // hash, counters or cells, only this remark.
  EXPECT_EQ(trace[7], QStringLiteral("tick 6 level ended"));
}

// A short recorded trace and, for each way a run can part from it, the
// sentence that names the place.
TEST(Trace, TheFirstDifferenceNamesTheTickAndWhatDiffersThere) {
  const QString build = QStringLiteral(
      "build level=4 hash=00000000000000aa lives=3 bombs=5 diamonds=2 yellow=1 olive=0 "
      "player=30,30");
  const QString tick1 = QStringLiteral(
      "tick 1 level=4 hash=00000000000000bb lives=3 bombs=5 diamonds=2 yellow=1 olive=0 "
      "player=60,30 | 1,1=0 2,1=1");
  // Three kinds of entry follow the bar: = gives a cell's new content, ^ an enemy's heading, and
  // ~, used in a case below, whether an object is at rest.
  const QString tick2 = QStringLiteral(
      "tick 2 level=4 hash=00000000000000cc lives=3 bombs=5 diamonds=1 yellow=1 olive=0 "
      "player=60,30 | 3,1=0 5,7=5 9,9^4");
  const QStringList expected{build, tick1, tick2};
  // Returns a copy of the expected trace with one line edited, so each case differs in a single
  // place. replace() changes every match, so `from` must occur once in that line; an empty `to`
  // removes the entry.
  auto with = [&](int line, const QString& from, const QString& to) {
    QStringList run = expected;
    run[line].replace(from, to);
    return run;
  };
  // `says` is the beginning of the expected sentence; an empty one means the traces agree.
  struct Case {
    QStringList run;
    const char* says;
  };
  // Cell entries are tried with a wrong value, missing from the run and extra in the run, since
  // each has its own wording. The hash case changes nothing else, so the sentence can only point
  // to state the line does not spell out.
  const Case cases[] = {
      {expected, ""},
      {with(2, QStringLiteral("5,7=5"), QStringLiteral("5,7=0")),
       "tick 2: cell (5,7) becomes empty (0), the trace expects stone (5)"},
      {with(2, QStringLiteral(" 5,7=5"), QString()),
       "tick 2: cell (5,7) stays as it was, the trace expects it to become stone (5)"},
      {with(1, QStringLiteral("2,1=1"), QStringLiteral("2,1=1 4,2=3")),
       "tick 1: cell (4,2) becomes yellow enemy (3), the trace expects it to stay as it was"},
      {with(2, QStringLiteral("9,9^4"), QStringLiteral("9,9^6")),
       "tick 2: the enemy in cell (9,9) becomes heading 6, the trace expects heading 4"},
      {with(2, QStringLiteral("9,9^4"), QStringLiteral("9,9^4 9,10~0")),
       "tick 2: the object in cell (9,10) becomes at rest, the trace expects it to stay as it was"},
      {with(2, QStringLiteral("diamonds=1"), QStringLiteral("diamonds=2")),
       "tick 2: diamonds is 2, the trace expects 1"},
      {with(1, QStringLiteral("hash=00000000000000bb"), QStringLiteral("hash=00000000000000b0")),
       "tick 1: the grid and the counters agree, but the object tables, blast queues or board "
       "place differ (hash 00000000000000b0, the trace expects 00000000000000bb)"},
      {with(0, QStringLiteral("level=4"), QStringLiteral("level=5")),
       "the level's build: the run is in level 5, the trace expects level 4"},
      {QStringList{build, tick1}, "the run ends after 2 trace lines, the trace goes on to 3"},
      {QStringList{build, tick1, tick2, tick2}, "the trace ends after 3 lines, the run goes on"},
  };
  for (const Case& c : cases) {
    const QString said = first_difference(expected, c.run);
    // Every string starts with the empty string, so the case without a difference needs a check of
    // its own.
    if (*c.says == '\0')
      EXPECT_TRUE(said.isEmpty()) << said.toStdString();
    else
      EXPECT_TRUE(said.startsWith(QString::fromUtf8(c.says)))
          << "said: " << said.toStdString() << "\nwanted: " << c.says;
  }
}

// The real level 1 and its recorded solution, played from the title screen,
// in a folder of its own where each test changes one thing.
class LevelOneReplay : public ::testing::Test {
 protected:
  // The tests edit or delete these files, so they work on copies and leave the recorded ones in
  // the source folder as they are.
  void SetUp() override {
    ASSERT_TRUE(folder_.isValid());
    const QDir levels(QStringLiteral(DELVARO_SOURCE_DIR "/assets/levels"));
    for (const char* name : {"level1.solution.txt", "level1.trace"})
      ASSERT_TRUE(QFile::copy(levels.filePath(QString::fromLatin1(name)), path(name)));
  }
  QString path(const char* name) const { return QDir(folder_.path()).filePath(name); }
  // Reads the folder anew on each call, so a test can change a file and replay again. The count of
  // 1 keeps the replay to the level whose files were copied.
  ReplayResult replay() {
    ReplayOptions options;
    options.levels_folder = folder_.path();
    options.level_count = 1;
    return replay_whole_game(options);
  }
  // A missing file gives an empty array, as an empty file does.
  QByteArray contents(const char* name) const {
    QFile file(path(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  // Replaces the whole file. The bytes are flushed when `file` goes out of scope, so a replay()
  // after this call sees them.
  void write(const char* name, const QByteArray& bytes) {
    QFile file(path(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
  }
  QTemporaryDir folder_;
};

TEST_F(LevelOneReplay, TheRecordedSolutionCompletesTheLevelOnItsTrace) {
  const ReplayResult result = replay();
  EXPECT_TRUE(result.passed) << result.failure.toStdString();
  // One entry for the one level played; the ASSERT guards the indexing below.
  ASSERT_EQ(result.pars.size(), 1u);
  EXPECT_EQ(result.pars[0].lives_lost, 0);
  EXPECT_GT(result.pars[0].ticks, 0);
}

TEST_F(LevelOneReplay, ADriftFromTheTraceIsNamedByLevelTickAndCell) {
  // The recorded world at one tick says a cell became something else than
  // what the rules make of it, as a change to the rules would.
  QList<QByteArray> lines = contents("level1.trace").split('\n');
  int changed = -1;
  for (int i = 1; i < lines.size() && changed < 0; ++i) {
    const qsizetype bar = lines[i].indexOf(" | ");
    // Ticks that changed no cell have no bar and are passed over.
    if (bar < 0) continue;
    // Searching from the bar skips the fields before it, such as level=1, and finds the first cell
    // entry.
    const qsizetype eq = lines[i].indexOf('=', bar);
    // The replacement must differ from the recorded digit: 14,3=0 becomes 14,3=9, while a 9 would
    // become 8.
    lines[i][eq + 1] = lines[i][eq + 1] == '9' ? '8' : '9';
    changed = i;
  }
  // Fails if no line had a cell entry, in which case nothing would have been altered.
  ASSERT_GT(changed, 0);
  write("level1.trace", lines.join('\n'));
  const ReplayResult result = replay();
  EXPECT_FALSE(result.passed);
  EXPECT_TRUE(result.failure.startsWith(QStringLiteral("level 1, tick %1: cell (").arg(changed)))
      << result.failure.toStdString();
}

TEST_F(LevelOneReplay, ASolutionThatStopsShortOrPlaysOnIsRefusedWithItsLine) {
  const QByteArray solution = contents("level1.solution.txt");
  // The recorded commands already complete the level, so a single tick after them is one too many.
  write("level1.solution.txt", solution + "tick\n");
  ReplayResult result = replay();
  EXPECT_FALSE(result.passed);
  EXPECT_TRUE(result.failure.contains(QStringLiteral("but commands follow it")))
      << result.failure.toStdString();

  // Two faults at once: the moves differ from the recorded ones, and they stop before the level is
  // completed. The failure must report both.
  write("level1.solution.txt", "key Down\ntick 3\n");
  result = replay();
  // The run leaves the recorded course at once, and says so before how it
  // ended.
  EXPECT_TRUE(result.failure.startsWith(QStringLiteral("level 1, tick 2: ")))
      << result.failure.toStdString();
  EXPECT_TRUE(result.failure.contains(QStringLiteral("in the end: not completed by the end of")))
      << result.failure.toStdString();

  QFile::remove(path("level1.solution.txt"));
  result = replay();
  EXPECT_TRUE(result.failure.startsWith(QStringLiteral("level 1: no solution")))
      << result.failure.toStdString();
}

TEST(PictureReplay, APlayersOwnLevelIsProvenByItsSolutionOrToldWhyNot) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QDir dir(folder.path());
  // The diamond is three steps to the right of the player, across one cell of earth and one empty
  // cell.
  ASSERT_TRUE(testing::picture_of_map({"######", "#P:.*#", "######"})
                  .save(dir.filePath(QStringLiteral("mine.bmp")), "BMP"));
  // Rewrites the solution and replays it. The file is closed first so that the replay reads all of
  // it; fileName() remains valid afterwards.
  auto solve = [&](const char* solution) {
    QFile file(dir.filePath(QStringLiteral("solution.txt")));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(solution);
    file.close();
    return replay_picture(dir.filePath(QStringLiteral("mine.bmp")), file.fileName());
  };
  ReplayResult won = solve("key Right\ntick\nkey Right\ntick\nkey Right\n");
  EXPECT_TRUE(won.passed) << won.failure.toStdString();
  ASSERT_EQ(won.pars.size(), 1u);
  // The third key takes the last diamond and completes the level by itself, so only the two ticks
  // between the moves count.
  EXPECT_EQ(won.pars[0].ticks, 2);

  // One step leaves the diamond in place, so the commands run out before the level is done.
  ReplayResult short_of_it = solve("key Right\ntick\n");
  EXPECT_FALSE(short_of_it.passed);
  EXPECT_TRUE(short_of_it.failure.startsWith(QStringLiteral("not completed by the end of")))
      << short_of_it.failure.toStdString();

  // solve() writes only the solution, so the picture stays missing for this replay.
  QFile::remove(dir.filePath(QStringLiteral("mine.bmp")));
  ReplayResult no_picture = solve("key Right\n");
  EXPECT_TRUE(no_picture.failure.startsWith(QStringLiteral("cannot read")))
      << no_picture.failure.toStdString();
}

}  // namespace
}  // namespace delvaro::sim
