/*
 * Checks that a game written as lines of text comes back as the same game, and that damaged text
 * is refused as a whole. A form goes out through saved_game_lines and saved_game_bytes; bytes come
 * back through split_saved_game_lines and read_saved_game, and restore_saved_game fills a form
 * from the lines. Cells run column by column, 40 rows to a column, and a cell of code 3 to 7 is
 * followed by one attribute line: a heading for enemies, a falling flag for stones, bombs and
 * diamonds. Four closing lines follow: lives, bombs, external levels and level number. Since
 * attributes sit between the cells, one misjudged line would shift everything after it, which many
 * cases here probe.
 */
#include "saves/save_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <string>
#include <tuple>
#include <vector>

#include "support/board_map.h"

namespace delvaro {
namespace {

using testing::board_map;
using testing::build_board;
using testing::TestGame;

using Map = std::vector<std::string>;

using testing::objects_of;
using testing::start_built_in_level;

// Builds a game from saved lines the way the dialog's Load does.
bool build_from(TForm1& form, const QStringList& lines) {
  // With from_file, the lives and bombs of the closing lines end up in Label4 and Label14; the
  // round trip test relies on this.
  return restore_saved_game(form, lines, SavedCounters::from_file);
}

// A whole file of the given cell lines (attribute lines among them), the
// rest of the board wall, and the closing lines.
QStringList file_of(const QStringList& first_lines,
                    const QStringList& closing = {"3", "5", "0", "1"}) {
  // The closing default stands for 3 lives, 5 bombs, no external levels, level 1.
  QStringList lines = first_lines;
  int cells = 0;
  // i walks over lines and cells over board squares, so they drift apart by one for each object.
  // {"7", "1"} is two lines but one cell, and columns * rows - 1 walls are added after it.
  for (qsizetype i = 0; i < first_lines.size(); ++i, ++cells) {
    const QString& line = first_lines[i];
    // Only a line of exactly one character from 3 to 7 owns the next line. "11" or " 5" counts as
    // a plain cell, so a malformed line takes up one square and the file keeps its full number of
    // cells.
    if (line.size() == 1 && line[0] >= u'3' && line[0] <= u'7') ++i;
  }
  for (; cells < columns * rows; ++cells) lines << "8";
  return lines + closing;
}

TEST(SavedGameWriter, FreshLevelOneIsWrittenAs2722Lines) {
  TestGame game;
  TForm1& form = *game.form;
  form.level_number = 1;
  TForm1::set_counter(form.Label4, 3);
  TForm1::set_counter(form.Label14, 5);
  // The level number and both counters are set first; the counters must survive the start to show
  // up as "3" and "5" in the closing lines.
  form.startlevel();

  const QStringList lines = saved_game_lines(form);
  ASSERT_EQ(lines.size(), 2722);
  // These 40 lines are the whole of column 0, the left border wall, which has no attribute lines.
  EXPECT_EQ(lines.mid(0, 40), QStringList(40, "8"));
  EXPECT_EQ(lines.mid(2718), (QStringList{"3", "5", "0", "1"}));

  const QByteArray bytes = saved_game_bytes(lines);
  // Three equal counts prove that each CR is paired with an LF and that the last line is ended
  // too; a lone CR or LF would raise one count above the others.
  EXPECT_EQ(bytes.count("\r\n"), 2722);
  EXPECT_EQ(bytes.count('\n'), 2722);
  EXPECT_EQ(bytes.count('\r'), 2722);
  EXPECT_TRUE(bytes.endsWith("1\r\n"));
}

TEST(SavedGameWriter, EachObjectIsFollowedByItsOwnAttribute) {
  TestGame game;
  TForm1& form = *game.form;
  // Column 1 holds, top to bottom: wall, falling stone, enemy heading
  // left, resting diamond, bomb, olive heading down, wall.
  build_board(form, {"##", "#o", "#Y", "#*", "#b", "#O", "#P", "##"}, {"1", "4", "0", "1", "2"});
  // Positions are in pixels, 30 to a cell, so {30, 60} is column 1, row 2. The heading is written
  // as a signed byte: 200 - 256 gives the "-56" expected below.
  form.yellow_table.direction[form.yellow_table.find({30, 60})] = 200;

  const QStringList lines = saved_game_lines(form);
  EXPECT_EQ(lines.mid(40, 14),
            (QStringList{"8", "5", "1", "3", "-56", "7", "0", "6", "1", "4", "2", "1", "8", "8"}));
}

TEST(SavedGameWriter, CellsLeftWithoutTheirObjectGetTheAttributeOfAFreshOne) {
  TestGame game;
  TForm1& form = *game.form;
  build_board(form, {"####", "#YoP", "#Ob*", "####"}, {"2", "6", "1", "1", "1"});
  // Removing the slots leaves the cells in the grid, so the writer meets object codes with no
  // table entry to ask. It must still write an attribute line, or the reader would take the next
  // cell for one: 8 for an enemy, 0 for a stone or bomb.
  form.yellow_table.remove({30, 30});
  form.olive_table.remove({30, 60});
  form.stone_table.remove({60, 30});
  form.bomb_table.remove({60, 60});
  form.diamond_table.remove({90, 60});

  const QStringList lines = saved_game_lines(form);
  // Column 1: wall, yellow, olive, wall; column 2: wall, stone, bomb, wall.
  EXPECT_EQ(lines.mid(40, 6), (QStringList{"8", "3", "8", "4", "8", "8"}));
  // Column 1 takes 40 cell lines plus 2 attribute lines, so column 2 starts at 40 + 42 = 82.
  EXPECT_EQ(lines.mid(82, 6), (QStringList{"8", "5", "0", "6", "0", "8"}));

  TestGame restored;
  ASSERT_TRUE(build_from(*restored.form, lines));
  EXPECT_EQ(board_map(*restored.form, 4, 4), board_map(form, 4, 4));
}

TEST(SavedGameReader, SaveThenReadGivesTheSameWorldWithCountersRecounted) {
  // clang-format off
  const Map map = {
      "##########",
      "#P:o*.Y..#",
      "#.b.O.o*.#",
      "#*:%BL.Y.#",
      "##########",
  };
  // clang-format on
  TestGame saved;
  TForm1& form = *saved.form;
  // Column by column: (1,3) diamond; (2,2) bomb; (3,1) stone; (4,1)
  // diamond, (4,2) olive; (6,1) yellow, (6,2) stone; (7,2) diamond, (7,3)
  // yellow.
  build_board(form, map, {"1", "1", "0", "1", "6", "4", "1", "0", "2"});
  // Values unlike the usual 3 and 5 show that the counters come from the file and not from a
  // default.
  TForm1::set_counter(form.Label4, 7);
  TForm1::set_counter(form.Label14, 12);
  form.level_number = 13;
  const QStringList lines = saved_game_lines(form);

  TestGame restored;
  TForm1& back = *restored.form;
  ASSERT_TRUE(build_from(back, split_saved_game_lines(saved_game_bytes(lines))));
  EXPECT_EQ(back.grid, form.grid);
  EXPECT_EQ(back.player_position(), form.player_position());
  EXPECT_EQ(objects_of(back), objects_of(form));
  EXPECT_EQ(back.Label4.caption, "7");
  EXPECT_EQ(back.Label14.caption, "12");
  EXPECT_EQ(back.external_levels, 0);
  EXPECT_EQ(back.level_number, 13);
  // These three counts are not in the file and must be taken from the board: diamonds at (1,3),
  // (4,1) and (7,2), yellow enemies at (6,1) and (7,3), one olive at (4,2).
  EXPECT_EQ(back.Label2.caption, "3");
  EXPECT_EQ(back.Label10.caption, "2");
  EXPECT_EQ(back.Label11.caption, "1");
  EXPECT_TRUE(back.ListBox2.items.isEmpty());
}

TEST(SavedGameReader, ExactCellCodesPaintAndTakeTheirAttributeWhateverItsText) {
  // A falling line of "2" counts as falling, a heading of 264 is up (its low
  // byte is 8), a falling line "x" is falling too.
  const QStringList lines = file_of({"5", "2", "0", "11", "3", "264", "6", "0", "10", "7", "x"});
  const std::optional<SavedGame> read = read_saved_game(lines);
  ASSERT_TRUE(read);
  const std::vector<int> painted(read->paint.begin(), read->paint.begin() + 8);
  EXPECT_EQ(painted, (std::vector<int>{5, 0, 11, 3, 6, 10, 7, 8}));
  // The reader keeps attributes as raw text in file order, one per object cell; plain cells such
  // as 0, 11 and 10 add nothing to the list.
  EXPECT_EQ(read->attributes, (QStringList{"2", "264", "0", "x"}));

  TestGame game;
  TForm1& form = *game.form;
  ASSERT_TRUE(build_from(form, lines));
  EXPECT_EQ(board_map(form, 1, 8), (Map{"o", ".", "L", "Y", "b", "B", "*", "#"}));
  EXPECT_EQ(form.stone_table.falling[form.stone_table.find({0, 0})], 1);
  EXPECT_EQ(form.yellow_table.direction[form.yellow_table.find({0, 90})], heading_up);
  EXPECT_EQ(form.bomb_table.falling[form.bomb_table.find({0, 120})], 0);
  EXPECT_EQ(form.diamond_table.falling[form.diamond_table.find({0, 180})], 1);
}

TEST(SavedGameReader, ALineThatNamesNoCellMakesTheFileDamaged) {
  // Each of these once left its square to the picture underneath and sent
  // every later attribute line to the wrong object.
  for (const QString line : {" 5", "05", "5 ", "12", "-0", "+5", "x", "", "١"}) {
    SCOPED_TRACE(line.toStdString());
    EXPECT_FALSE(read_saved_game(file_of({"8", line, "8"})));
    // The same bad line right after a stone's attribute, where the reader has just gone back to
    // expecting a cell.
    EXPECT_FALSE(read_saved_game(file_of({"5", "0", line})));
  }
  // A stone's two lines replaced by "x": the enemies after it would have
  // taken falling lines as headings.
  TestGame saved;
  TForm1& form = *saved.form;
  start_built_in_level(form, 1);
  QStringList lines = saved_game_lines(form);
  const qsizetype stone_line = lines.indexOf("5");
  lines[stone_line] = "x";
  lines[stone_line + 1] = "x";
  TestGame restored;
  // A copy of the grid taken before the attempt: a refused load must leave the running board
  // alone, and it must not open a message box either.
  const auto before = restored.form->grid;
  EXPECT_FALSE(build_from(*restored.form, lines));
  EXPECT_EQ(restored.form->grid, before);
  EXPECT_TRUE(restored.host->boxes.empty());
}

TEST(SavedGameReader, AnObjectBeyondAFullTableStillTakesItsOwnLine) {
  // More stones than the stone table has slots: the last ones are drawn
  // without a slot, and the enemy after them still gets its own heading.
  QStringList cells;
  for (int i = 0; i < table_capacity + 10; ++i)
    cells << "5"
          << "1";
  cells << "3"
        << "4"
        << "1";
  TestGame game;
  TForm1& form = *game.form;
  ASSERT_TRUE(build_from(form, file_of(cells)));
  // The enemy follows table_capacity + 10 stones, so that is its cell index. Dividing by rows
  // gives the column and the remainder gives the row.
  const Position enemy{(table_capacity + 10) / rows * cell_size,
                       (table_capacity + 10) % rows * cell_size};
  ASSERT_EQ(form.cell_at(enemy), yellow_enemy);
  EXPECT_EQ(form.yellow_table.direction[form.yellow_table.find(enemy)], heading_left);
  EXPECT_EQ(form.stone_table.live_count(), table_capacity);
}

TEST(SavedGameReader, EveryLineEndAndANulByteAreUnderstood) {
  struct Case {
    QByteArray bytes;
    QStringList lines;
  };
  // CR LF is one line end, while LF CR is two and leaves an empty line between. A last line
  // without an end still counts, but nothing is added after a final end. A NUL stops the text: " 2
  // " before it is kept with its blanks. The escape \000 takes exactly three octal digits, so the
  // 3 or 1 after it is a separate byte, and the explicit lengths carry the bytes past the NUL.
  const std::vector<Case> cases = {
      {"1\r\n2\r\n", {"1", "2"}},           {"1\r2\n3", {"1", "2", "3"}},
      {"1\n\r2\r\r\n", {"1", "", "2", ""}}, {QByteArray("1\r\n 2 \0003\r\n", 10), {"1", " 2 "}},
      {QByteArray("\0001", 2), {}},         {"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes.toHex().toStdString());
    EXPECT_EQ(split_saved_game_lines(c.bytes), c.lines);
  }
}

TEST(SavedGameReader, DamagedFilesAreRefusedWhole) {
  TestGame game;
  TForm1& form = *game.form;
  build_board(form, {"###", "#Y#", "#P#", "###"}, {"6"});
  const QStringList good = saved_game_lines(form);
  ASSERT_TRUE(read_saved_game(good));
  // Column 1 row 1 is the enemy: its heading is line 42.
  ASSERT_EQ(good.mid(40, 4), (QStringList{"8", "3", "6", "1"}));

  // Returns a fresh copy with one line replaced, so each case holds a single fault and good stays
  // intact.
  auto with = [&](qsizetype at, const QString& line) {
    QStringList lines = good;
    lines[at] = line;
    return lines;
  };
  const qsizetype lives = good.size() - 4;
  const qsizetype level = good.size() - 1;
  struct Case {
    const char* why;
    QStringList lines;
  };
  // The cuts fall at each point where the reader expects more; mid(0, 42) stops right after the
  // enemy's "3". Numbers must be whole 32-bit integers without blanks or a plus sign, and
  // 2147483648 is one too many. A heading counts by its low byte: -120 gives 136, which is no
  // direction.
  const std::vector<Case> cases = {
      {"nothing at all", {}},
      {"ends inside the cells", good.mid(0, 1000)},
      {"ends between an enemy and its heading", good.mid(0, 42)},
      {"ends before the closing lines", good.mid(0, lives)},
      {"ends before the level number", good.mid(0, level)},
      {"lives with a blank", with(lives, "3 ")},
      {"lives empty", with(lives, "")},
      {"lives with a plus", with(lives, "+3")},
      {"bombs not a number", with(lives + 1, "five")},
      {"bombs beyond 32 bits", with(lives + 1, "2147483648")},
      {"level with a fraction", with(level, "1.0")},
      {"level zero", with(level, "0")},
      {"level past the built-in ones", with(level, "21")},
      {"heading not a number", with(42, "up")},
      {"heading of no direction", with(42, "5")},
      {"heading whose low byte is none", with(42, "-120")},
      {"heading minus alone", with(42, "-")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_FALSE(read_saved_game(c.lines));
  }

  // A NUL byte ends the file where it stands.
  QByteArray bytes = saved_game_bytes(good);
  // The byte is overwritten, not inserted. The middle of the file lies among the cells, so the
  // text ends long before the closing lines.
  bytes[bytes.size() / 2] = '\0';
  EXPECT_FALSE(read_saved_game(QByteArrayView(bytes)));
}

TEST(SavedGameReader, ClosingLinesAcceptEveryIntegerAndEveryExternalLevel) {
  struct Case {
    QStringList closing;
    std::uint8_t external_levels;
    std::int32_t level_number;
  };
  // Lives and bombs may be any 32-bit integer and keep their text, so "007" stays "007". Only "1"
  // turns external levels on; "yes" reads as 0. The flag lifts the upper level limit of 20.
  const std::vector<Case> cases = {
      {{"-2147483648", "2147483647", "0", "20"}, 0, 20},
      {{"007", "-0", "1", "21"}, 1, 21},
      {{"3", "5", "1", "2147483647"}, 1, 2147483647},
      {{"3", "5", "yes", "1"}, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.closing.join(' ').toStdString());
    const std::optional<SavedGame> read =
        read_saved_game(file_of({}, c.closing + QStringList{"more"}));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->lives, c.closing[0]);
    EXPECT_EQ(read->bombs, c.closing[1]);
    EXPECT_EQ(read->external_levels, c.external_levels);
    EXPECT_EQ(read->level_number, c.level_number);
  }
  // External levels lift only the upper limit; level 0 stays refused.
  EXPECT_FALSE(read_saved_game(file_of({}, {"3", "5", "1", "0"})));
}

TEST(SavedGameNames, DvsIsAppendedUnlessTheNameEndsInIt) {
  // The ending is compared without regard to case, and only at the very end of the name. A
  // trailing dot is kept, which gives "game..dvs".
  const std::vector<std::pair<QString, QString>> cases = {
      {"Game", "Game.dvs"},   {"Game.DVS", "Game.DVS"}, {"game.dvs.old", "game.dvs.old.dvs"},
      {"game.", "game..dvs"}, {".dvs", ".dvs"},
  };
  for (const auto& [typed, written] : cases) EXPECT_EQ(saved_game_file_name(typed), written);
}

TEST(SavedGameNames, OnlyNamesInsideTheSaveFolderAreWritten) {
  // Length is judged on the name as it will be written, in bytes: 125 two-byte letters plus "a"
  // make 251, and ".dvs" brings that to 255, while 126 such letters reach 256. A typed ".dvs" is
  // not added twice. A lone surrogate such as 0xd800 has no UTF-8 form.
  const std::vector<std::pair<QString, bool>> cases = {
      {"Game", true},
      {"Игра 2", true},
      {".hidden", true},
      // The longest file name is 255 bytes in UTF-8, ".dvs" included.
      {QString(251, u'a'), true},
      {QString(252, u'a'), false},
      {QString(125, u'и') + "a", true},
      {QString(126, u'и'), false},
      {QString(251, u'a') + ".dvs", true},
      {QString(252, u'a') + ".dvs", false},
      {"../x", false},
      {"a/b", false},
      {"a\\b", false},
      {".", false},
      {"..", false},
      {"", false},
      {"tab\there", false},
      {QString("nul") + QChar(0) + "x", false},
      {QString("c1") + QChar(0x85), false},
      {QString("c1") + QChar(0x9b), false},
      // Format characters: a right-to-left override would show "gamexcod.dvs"
      // as "gamesvd.docx"; a zero-width space makes a twin of "Game".
      {QString("game") + QChar(0x202e) + "xcod", false},
      {QString("Ga") + QChar(0x200b) + "me", false},
      {QString("Ga") + QChar(0x200d) + "me", false},
      {QString(QChar(0x200f)) + "Game", false},
      {QString(QChar(0xfeff)) + "Game", false},
      {QString("Game") + QString::fromUcs4(U"\U000E0001"), false},
      {QString::fromUtf8("Spiel \u00e4\u00f6\u00fc"), true},
      {QString::fromUcs4(U"\U0001F600 smile"), true},
      {QString(QChar(0xd800)), false},
  };
  for (const auto& [typed, safe] : cases) {
    SCOPED_TRACE(typed.toStdString());
    EXPECT_EQ(is_safe_save_name(typed), safe);
  }
}

TEST(SavedGameFile, AFailedWriteLeavesTheOldFileAsItWas) {
  QTemporaryDir folder;
  const QString path = folder.filePath("Game.dvs");
  ASSERT_TRUE(write_saved_game_file(path, "old\r\n"));

  // A file size limit makes the write itself fail part way, as a full disk
  // would.
  rlimit old_limit{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  // Going past the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets the
  // write return an error instead.
  const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old_limit;
  // Only the soft limit is lowered, since an unprivileged process could not raise a lowered hard
  // limit again. 64 bytes lie well below the 10000 to be written.
  small.rlim_cur = 64;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool written = write_saved_game_file(path, QByteArray(10000, '8'));
  // The limit holds for the whole process, so it is put back before any check can leave the test
  // or print a failure.
  setrlimit(RLIMIT_FSIZE, &old_limit);
  std::signal(SIGXFSZ, old_handler);

  EXPECT_FALSE(written);
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), "old\r\n");
  // Hidden files are listed too, so a leftover temporary file with a leading dot would show up.
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Game.dvs"});
}

TEST(SavedGameFile, ALineCutByTheReadLimitIsNeverTakenAsAShorterOne) {
  // A diamond whose falling line is padded out (any text but "0" is
  // falling) pushes the level number "10" to the limit of what is read.
  const QByteArray plain = saved_game_bytes(file_of({"7", "1"}, {"3", "5", "0", "10"}));
  // The file ends in "10\r\n", four bytes, so this is the offset of the "1" before any padding.
  const qsizetype level_line = plain.size() - 4;
  struct Case {
    const char* where;
    qsizetype level_starts_at;
    std::optional<std::int32_t> level;
  };
  // At max - 4 the whole line with its CR LF fits. At max - 3 the LF is lost, but the CR already
  // ends the line. At max - 1 only the "1" is left, which must not pass for level 1, so the game
  // is refused.
  const std::vector<Case> cases = {
      {"line ends with the limit", saved_game_max_bytes - 4, 10},
      {"LF past the limit", saved_game_max_bytes - 3, 10},
      {"second digit past the limit", saved_game_max_bytes - 1, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    QTemporaryDir folder;
    const QString path = folder.filePath("Long.dvs");
    QStringList lines =
        file_of({"7", "1" + QString(c.level_starts_at - level_line, u' ')}, {"3", "5", "0", "10"});
    // The tail makes the file longer than the limit in each case, so the read really is cut.
    lines << QStringList(100, "more");
    const QByteArray bytes = saved_game_bytes(lines);
    ASSERT_GT(bytes.size(), saved_game_max_bytes);
    ASSERT_EQ(bytes.mid(c.level_starts_at, 4), "10\r\n");
    ASSERT_TRUE(write_saved_game_file(path, bytes));

    // A file over the limit is still read; whether the part within the limit makes a game is
    // decided by read_saved_game.
    const std::optional<QByteArray> read = read_saved_game_file(path);
    ASSERT_TRUE(read);
    const std::optional<SavedGame> game = read_saved_game(QByteArrayView(*read));
    ASSERT_EQ(game.has_value(), c.level.has_value());
    if (game) {
      EXPECT_EQ(game->level_number, *c.level);
    }
  }
}

}  // namespace
}  // namespace delvaro
