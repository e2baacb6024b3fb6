/*
 * Starts levels from pictures and checks the board that comes out, or the refusal when a picture
 * cannot be used. One pixel stands for one cell, so a full level is 60 x 40 pixels and is drawn at
 * 30 screen pixels a cell. External levels are encoded to BMP bytes in memory, written into a
 * temporary game folder and then started by number. Grid, slot tables, counters and drawn sprites
 * are checked apart from each other, because a start has to bring them all into agreement. The
 * refusal cases first dirty that state, so that a reset which did not happen shows up.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <fstream>
#include <string>

#include "support/board_map.h"
#include "world/level_pictures.h"

namespace delvaro {
namespace {

using testing::board_map;
using testing::build_board;
using testing::picture_of_map;
using testing::TestGame;

// Reads the text map of a level from the source tree, leaving out lines that begin with ";". A
// file that cannot be opened gives an empty map, so a comparison with a built board then fails
// instead of passing.
std::vector<std::string> level_source(int number) {
  std::ifstream in(std::string(DELVARO_SOURCE_DIR) + "/assets/levels/level" +
                   std::to_string(number) + ".txt");
  std::vector<std::string> map;
  for (std::string line; std::getline(in, line);)
    if (!line.starts_with(";")) map.push_back(line);
  return map;
}

QByteArray bmp_of(const QImage& picture) {
  // The buffer writes straight into `bytes`, which therefore has to be declared first and outlive
  // it. The bit depth of the result follows from the format of the picture, which is how callers
  // choose 8, 24 or 32 bits.
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, "BMP");
  return bytes;
}

// The same 24-bit picture stored top row first, as a negative height says.
QByteArray top_down_bmp_of(const QImage& picture) {
  QByteArray bytes = bmp_of(picture.convertToFormat(QImage::Format_RGB888));
  // A BMP keeps the offset of its pixel data in the four bytes from 10, lowest byte first. Two of
  // them are enough here, since a 24-bit file has no palette and its pixels start right behind the
  // headers.
  const int pixels_at =
      static_cast<unsigned char>(bytes[10]) | static_cast<unsigned char>(bytes[11]) << 8;
  // BMP rows are padded to a multiple of four bytes. A width of 60 gives 180 bytes and no padding;
  // a width of 61 gives 183 and is rounded up to 184.
  const int stride = (picture.width() * 3 + 3) / 4 * 4;
  const int height = picture.height();
  QByteArray flipped = bytes.left(pixels_at);
  // The file stores the bottom row first, so copying the stored rows from last to first puts the
  // top row in front. Whole strides are moved, padding included.
  for (int row = height - 1; row >= 0; --row)
    flipped += bytes.mid(pixels_at + row * stride, stride);
  const qint32 negative = -height;
  // The height is a signed 32-bit field at offset 22, lowest byte first. For 40 rows, -40 is
  // written as d8 ff ff ff. Without this the reordered rows would be read as an upside-down
  // picture.
  for (int i = 0; i < 4; ++i) flipped[22 + i] = static_cast<char>((negative >> (8 * i)) & 0xff);
  return flipped;
}

// The picture with 8-bit run-length encoding: every pixel its own run.
QByteArray rle8_bmp_of(const QImage& source) {
  // Run-length encoding stores palette indexes, so the picture needs a palette first. Level
  // pictures have far fewer than 256 colours, which lets the palette hold them exactly.
  const QImage picture = source.convertToFormat(QImage::Format_Indexed8);
  QByteArray pixels;
  for (int row = picture.height() - 1; row >= 0; --row) {
    // A run is two bytes, a count and a palette index. With a count of 1 throughout, a row of 60
    // cells takes 120 bytes plus the two zero bytes that end the line.
    for (int x = 0; x < picture.width(); ++x)
      pixels += QByteArray::fromRawData("\x01", 1) + char(picture.pixelIndex(x, row));
    pixels += QByteArray(2, 0);  // end of line
  }
  pixels += QByteArray::fromHex("0001");  // end of picture
  const int colours = static_cast<int>(picture.colorTable().size());
  // The pixels follow the 14-byte file header, the 40-byte info header and four bytes for each
  // palette entry. With 10 colours, for example, they would start at 94.
  const int pixels_at = 14 + 40 + colours * 4;
  QByteArray bytes;
  auto put = [&bytes](quint32 value, int size) {
    // Writes the lowest `size` bytes of the value, lowest first, as BMP fields are stored. The
    // calls below follow the field order of the header, so none can be moved or left out without
    // shifting the rest.
    for (int i = 0; i < size; ++i) bytes += char((value >> (8 * i)) & 0xff);
  };
  bytes += "BM";
  put(pixels_at + pixels.size(), 4);
  put(0, 4);
  put(pixels_at, 4);
  put(40, 4);
  put(picture.width(), 4);
  put(picture.height(), 4);
  put(1, 2);
  put(8, 2);
  put(1, 4);  // run-length encoded, 8 bits
  put(pixels.size(), 4);
  put(2835, 4);
  put(2835, 4);
  put(colours, 4);
  put(0, 4);
  // Palette entries are stored blue, green, red and a zero byte. They must come in the order of
  // the colour table, because the pixel indexes written above point into it.
  for (QRgb colour : picture.colorTable()) {
    put(qBlue(colour), 1);
    put(qGreen(colour), 1);
    put(qRed(colour), 1);
    put(0, 1);
  }
  return bytes + pixels;
}

// The picture in 24 bits a pixel behind the old 12-byte OS/2 header, whose
// width and height are 16-bit fields.
QByteArray os2_bmp_of(const QImage& source, int width, int height) {
  const QImage picture = source.convertToFormat(QImage::Format_RGB888);
  // The stride follows the requested width, not the width of the source, so that the file is
  // consistent in itself even when it declares another size than the picture has.
  const int stride = (width * 3 + 3) / 4 * 4;
  QByteArray bytes;
  auto put = [&bytes](quint32 value, int size) {
    for (int i = 0; i < size; ++i) bytes += char((value >> (8 * i)) & 0xff);
  };
  bytes += "BM";
  // The pixels start at 26: 14 bytes of file header and 12 of the old info header, with no palette
  // at 24 bits. For 60 x 40 the whole file is 26 + 180 * 40 = 7226 bytes.
  put(26 + stride * height, 4);
  put(0, 4);
  put(26, 4);
  put(12, 4);
  put(width, 2);
  put(height, 2);
  put(1, 2);
  put(24, 2);
  for (int row = height - 1; row >= 0; --row) {
    // Starting from zeroes also fills the padding at the end of the row, one byte of it at a width
    // of 61.
    QByteArray line(stride, 0);
    for (int x = 0; x < width; ++x) {
      // Asked for more cells than the source has, the picture is continued in wall colour. At 61 x
      // 40 from a 60 x 40 source, column 60 is wall, so the file differs from a good level in its
      // size alone.
      const QRgb colour = picture.valid(x, row) ? picture.pixel(x, row) : kind_of(wall).colour;
      line[3 * x] = char(qBlue(colour));
      line[3 * x + 1] = char(qGreen(colour));
      line[3 * x + 2] = char(qRed(colour));
    }
    bytes += line;
  }
  return bytes;
}

// A game whose external level 1 is the given file content.
struct ExternalLevel : TestGame {
  QTemporaryDir folder;
  // The base class is built before `folder` exists, so it cannot be given the path. The
  // constructor body runs after both and points the game to the folder, before a level path is
  // asked for.
  ExternalLevel() : TestGame({1024, 768}, QString()) { host->set_game_folder(folder.path()); }
  // Stores the bytes under the name the game itself will look for. The file is flushed and closed
  // when `file` goes out of scope, so it is complete before a start. A failed assertion here
  // leaves this function, not the calling test.
  void put(int number, const QByteArray& bytes) {
    QFile file(form->external_level_path(number));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  void start(int number) {
    form->external_levels = 1;
    form->level_number = number;
    // Lives and bombs are given values other than zero, so that a refusal that sets them to zero
    // can be told from a start that left them alone.
    TForm1::set_counter(form->Label4, 3);
    TForm1::set_counter(form->Label14, 5);
    form->startlevel();
  }
};

// Checks the level against its source map and then against fixed counts, so that a mistake made
// alike in the map reading and in the board would still show. Label10 and Label11 together match
// the enemy tables: 5 + 12 = 17 live slots.
TEST(LevelStart, BuiltInLevelOneIsBuiltAsItsMapShows) {
  TestGame game;
  TForm1& form = *game.form;
  form.level_number = 1;
  form.startlevel();

  EXPECT_EQ(board_map(form, 60, 40), level_source(1));
  EXPECT_EQ(form.Label2.caption, "25");
  EXPECT_EQ(form.Label10.caption, "5");
  EXPECT_EQ(form.Label11.caption, "12");
  EXPECT_EQ(form.player_x, 420);
  EXPECT_EQ(form.player_y, 90);
  EXPECT_EQ(form.bomb_table.live_count(), 9);
  EXPECT_EQ(form.stone_table.live_count(), 267);
  EXPECT_EQ(form.diamond_table.live_count(), 25);
  EXPECT_EQ(form.yellow_table.live_count() + form.olive_table.live_count(), 17);
  // The whole capacity is walked, unused slots included, because a start has to reset those too.
  // ASSERT stops at the first bad slot instead of reporting thousands.
  for (int slot = 0; slot < table_capacity; ++slot) {
    ASSERT_EQ(form.yellow_table.direction[slot], heading_up);
    ASSERT_EQ(form.olive_table.direction[slot], heading_up);
    ASSERT_EQ(form.stone_table.falling[slot], 0);
    ASSERT_EQ(form.diamond_table.falling[slot], 0);
    ASSERT_EQ(form.bomb_table.falling[slot], 0);
  }
  EXPECT_EQ(form.Label7.caption, "Level 1");
  EXPECT_EQ(form.Label7.left, (1024 - game.host->text_width("Level 1", 11)) / 2);
  EXPECT_EQ(form.blast_phase, 1);
  EXPECT_EQ(form.halted, 0);
  EXPECT_TRUE(form.Timer1.enabled());
  EXPECT_FALSE(form.Label9.visible);
  EXPECT_EQ(form.Gauge1.maximum, 60);
  // The gauge ends on the index of the last column, 59, and not on its maximum of 60.
  EXPECT_EQ(form.Gauge1.progress, 59);
  EXPECT_EQ((std::pair{form.Image1.left, form.Image1.top}), (std::pair{0, 30}));
  // Every cell is drawn with its sprite: the player faces down, a stone is a stone.
  EXPECT_EQ(form.Image1.image.copy(420, 90, 30, 30), form.Image3.image.copy(0, 60, 30, 30));
  // Column 23, row 1 holds a stone in level 1. Board pixels are the cell numbers times 30, here
  // (690, 30).
  EXPECT_EQ(form.Image1.image.copy(23 * 30, 30, 30, 30), form.Image3.image.copy(30, 90, 30, 30));

  form.russian = 1;
  form.Timer1.set_enabled(false);
  form.startlevel();
  EXPECT_EQ(form.Label7.caption, "Уровень 1");
}

TEST(LevelStart, ProgressDisplayIsCentredAndRepaintedWhileTheBoardIsBuilt) {
  TestGame game;
  TForm1& form = *game.form;
  // Building the game may have repainted already, so the count starts from zero here.
  game.host->repaints = 0;
  form.level_number = 1;
  form.startlevel();
  // Two captions at the start, then one repaint per column after the first.
  EXPECT_EQ(game.host->repaints, 2 + 59);
  EXPECT_EQ(form.Label9.caption, "LOADING");
  // Both displays have their left edge at 436 on a screen 1024 wide, which centres a width of 152:
  // (1024 - 152) / 2 = 436.
  EXPECT_EQ((std::pair{form.Label9.left, form.Label9.top}), (std::pair{436, 372}));
  EXPECT_EQ((std::pair{form.Gauge1.left, form.Gauge1.top}), (std::pair{436, 406}));
}

TEST(LevelStart, PictureWithoutPlayerPutsHimOnCellOneOneAndTakesBackWhatLayThere) {
  // The first cell inside the wall is tried with a diamond, an enemy, a stone, earth and nothing.
  // A second diamond and a second enemy stay beside it, so the counters must end at 1 both when
  // the player replaced one of them and when he did not.
  for (char there : {'*', 'Y', 'o', ':', '.'}) {
    SCOPED_TRACE(there);
    TestGame game;
    TForm1& form = *game.form;
    std::string second_row = "#";
    second_row += there;
    second_row += "*Y.#";
    build_board(form, {"######", second_row, "######"});
    EXPECT_EQ(board_map(form, 6, 3), (std::vector<std::string>{"######", "#P*Y.#", "######"}));
    EXPECT_EQ((std::pair{form.player_x, form.player_y}), (std::pair{30, 30}));
    EXPECT_EQ(form.Label2.caption, "1");
    EXPECT_EQ(form.Label10.caption, "1");
    // Taking an object back means freeing its slot as well. A slot left behind would be an object
    // that still acts from the cell where the player stands.
    EXPECT_EQ(form.diamond_table.find({30, 30}), SlotTable::none);
    EXPECT_EQ(form.yellow_table.find({30, 30}), SlotTable::none);
    EXPECT_EQ(form.stone_table.find({30, 30}), SlotTable::none);
    EXPECT_EQ(form.Image1.image.copy(30, 30, 30, 30), form.Image3.image.copy(0, 60, 30, 30));
  }
}

TEST(LevelStart, OnlyTheFirstLimePixelIsThePlayer) {
  TestGame game;
  TForm1& form = *game.form;
  build_board(form, {"#####", "#.P.#", "#P..#", "#####"});
  // The scan runs column by column, so the lower-left lime pixel comes first.
  EXPECT_EQ(board_map(form, 5, 4), (std::vector<std::string>{"#####", "#...#", "#P..#", "#####"}));
  EXPECT_EQ((std::pair{form.player_x, form.player_y}), (std::pair{30, 60}));
}

TEST(LevelStart, RestoredAttributesSetFallingAndDirection) {
  TestGame game;
  TForm1& form = *game.form;
  // Scan order is column by column: column 1 holds Y, o; column 2 o, O; column 3 o, *.
  build_board(form, {"#####", "#Yoo#", "#oO*#", "#P..#", "#####"},
              {"6", "0", "1", "262", "x", "0"});
  EXPECT_EQ(form.yellow_table.direction[form.yellow_table.find({30, 30})], 6);
  EXPECT_EQ(form.stone_table.falling[form.stone_table.find({30, 60})], 0);
  EXPECT_EQ(form.stone_table.falling[form.stone_table.find({60, 30})], 1);
  EXPECT_EQ(form.olive_table.direction[form.olive_table.find({60, 60})], 6);  // low byte of 262
  EXPECT_EQ(form.stone_table.falling[form.stone_table.find({90, 30})], 1);    // any text but "0"
  EXPECT_EQ(form.diamond_table.falling[form.diamond_table.find({90, 60})], 0);
  EXPECT_TRUE(form.ListBox2.items.isEmpty());
}

TEST(LevelStart, RestoredLevelZeroAsksForEnter) {
  TestGame game;
  TForm1& form = *game.form;
  // A restored level takes its picture from `image2` instead of the built-in ones, and
  // `from_saved_game` has to be set before the start for that.
  form.image2.image = picture_of_map({"###", "#P#", "###"});
  form.from_saved_game = 1;
  form.level_number = 0;
  form.startlevel();
  EXPECT_EQ(form.Label7.caption, "Press 'Enter' to begin!");
}

// 2205 stones are one more than the table has slots. They fill columns 0 to 54 with 2200 and the
// top five cells of column 55, so the last one lies at (1650, 120). It must still be in the grid
// and on the screen.
TEST(LevelStart, MoreStonesThanSlotsLeaveTheLastOneWithoutASlot) {
  ExternalLevel game;
  QImage picture(60, 40, QImage::Format_RGB32);
  picture.fill(kind_of(empty).colour);
  int stones = 0;
  Position last;
  for (int column = 0; column < 60; ++column)
    for (int row = 0; row < 40; ++row)
      if (stones < 2205 && !(column == 59 && row == 39)) {
        picture.setPixel(column, row, kind_of(stone).colour);
        last = {column * 30, row * 30};
        ++stones;
      }
  // The player gets a cell of his own in the far corner. Without him in the picture he would be
  // put on cell (1, 1) and take back the stone there, which would free a slot and spoil the count.
  picture.setPixel(59, 39, kind_of(player).colour);
  game.put(1, bmp_of(picture));
  game.start(1);
  TForm1& form = *game.form;
  EXPECT_EQ(form.stone_table.live_count(), 2204);
  EXPECT_EQ(form.stone_table.find(last), SlotTable::none);
  EXPECT_EQ(form.cell_at(last), stone);
  EXPECT_EQ(form.Image1.image.copy(last.x, last.y, 30, 30), form.Image3.image.copy(30, 90, 30, 30));
}

TEST(LevelStart, ColoursOutsideTheTableAreEmptyGround) {
  ExternalLevel game;
  QImage picture(60, 40, QImage::Format_RGB32);
  // A colour one step away from black is in no table entry, so this shows that an unknown colour
  // becomes empty ground and is not matched to something near it.
  picture.fill(qRgb(1, 0, 0));
  picture.setPixel(5, 5, qRgb(0, 255, 0));
  picture.setPixel(6, 6, qRgb(0, 128, 0));  // green is not in the table either
  // The old board image is white, so the comparison below passes only if the empty cell was really
  // drawn.
  game.form->Image1.image.fill(Qt::white);
  game.put(1, bmp_of(picture));
  game.start(1);
  TForm1& form = *game.form;
  EXPECT_EQ(form.cell(10, 10), empty);
  EXPECT_EQ(form.cell(6, 6), empty);
  EXPECT_EQ(form.cell(5, 5), player);
  EXPECT_EQ(form.Image1.image.copy(300, 300, 30, 30), form.Image3.image.copy(90, 90, 30, 30));
}

TEST(LevelStart, AllBlackPictureGivesAnEmptyBoardWithThePlayerOnCellOneOne) {
  ExternalLevel game;
  QImage picture(60, 40, QImage::Format_RGB32);
  picture.fill(Qt::black);
  game.put(1, bmp_of(picture));
  game.start(1);
  TForm1& form = *game.form;
  std::vector<std::string> expected(40, std::string(60, '.'));
  expected[1][1] = 'P';
  EXPECT_EQ(board_map(form, 60, 40), expected);
  // With no diamonds on the board the level still starts: nothing left to collect does not end it
  // at this point.
  for (const Label* label : {&form.Label2, &form.Label10, &form.Label11})
    EXPECT_EQ(label->caption, "0");
  EXPECT_EQ(form.halted, 0);
}

TEST(LevelStart, BitmapVariantsAllDecodeByColour) {
  std::vector<std::string> map = level_source(1);
  // The changed cells make sure that the colours of `L`, `B` and `%` also pass through the
  // encodings. The same edited map is both the source of the picture and the expected board.
  map[20][20] = '.';
  map[5][40] = 'L';
  map[6][40] = 'B';
  map[7][40] = '%';
  const QImage picture = picture_of_map(map);
  const std::pair<const char*, QByteArray> variants[] = {
      {"24-bit", bmp_of(picture.convertToFormat(QImage::Format_RGB888))},
      {"32-bit", bmp_of(picture.convertToFormat(QImage::Format_ARGB32))},
      {"8-bit palette", bmp_of(picture.convertToFormat(QImage::Format_Indexed8))},
      {"top-down", top_down_bmp_of(picture)},
      {"run-length encoded", rle8_bmp_of(picture)},
  };
  for (const auto& [name, bytes] : variants) {
    SCOPED_TRACE(name);
    // A fresh game for each variant keeps a board built from the previous encoding from hiding one
    // that failed to load.
    ExternalLevel game;
    game.put(1, bytes);
    game.start(1);
    EXPECT_EQ(board_map(*game.form, 60, 40), map);
  }
}

// Size and readability are separate questions. A header with wrong dimensions gives the size
// message even when the file is too long, while a 60 x 40 header in a file past the limit, or with
// missing pixels, gives the loading message.
TEST(LevelStart, OldHeadersAndFilesOverAMebibyteAreJudgedByTheirHeader) {
  std::vector<std::string> map = level_source(1);
  map[5][40] = 'L';
  const QImage picture = picture_of_map(map);
  const qsizetype mebibyte = 1 << 20;
  auto padded = [](QByteArray bytes, qsizetype size) {
    // The filler goes behind the pixel data, so headers and pixels stay as they were. `size` must
    // not be less than the length of the bytes.
    bytes.append(QByteArray(size - bytes.size(), '\0'));
    return bytes;
  };
  const QByteArray plain = bmp_of(picture.convertToFormat(QImage::Format_RGB888));
  // The pixels of this picture are never set, which does not matter, since the outcome rests on
  // the width of 61 in its header.
  const QByteArray wide = bmp_of(QImage(61, 40, QImage::Format_RGB888));
  enum Outcome { built, cannot_load, wrong_size };
  struct Case {
    const char* name;
    QByteArray bytes;
    Outcome outcome;
  };
  const Case cases[] = {
      {"OS/2 header, 60 x 40", os2_bmp_of(picture, 60, 40), built},
      {"OS/2 header, 61 x 40", os2_bmp_of(picture, 61, 40), wrong_size},
      {"OS/2 header cut short", os2_bmp_of(picture, 60, 40).chopped(100), cannot_load},
      {"a level padded to exactly 1 MiB", padded(plain, mebibyte), built},
      {"a level padded past 1 MiB: no level", padded(plain, mebibyte + 1), cannot_load},
      {"another size padded past 1 MiB", padded(wide, mebibyte + 1), wrong_size},
      {"no bitmap at all past 1 MiB", QByteArray(mebibyte + 1, 'B'), cannot_load},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExternalLevel game;
    game.put(1, c.bytes);
    game.start(1);
    const QStringList boxes = game.host->box_texts();
    switch (c.outcome) {
      case built:
        EXPECT_TRUE(boxes.isEmpty());
        EXPECT_EQ(board_map(*game.form, 60, 40), map);
        break;
      case cannot_load:
        EXPECT_EQ(boxes, QStringList{"Can not load the file " + game.form->external_level_path(1)});
        EXPECT_EQ(game.form->halted, 1);
        break;
      case wrong_size:
        // The sign between the numbers is the Cyrillic letter U+0445, not a Latin x, so it is
        // written as an escape to keep the two from being mixed up.
        EXPECT_EQ(boxes, QStringList{QString::fromUtf8("Figure should have the sizes 60\u0445"
                                                       "40")});
        EXPECT_EQ(game.form->halted, 1);
        break;
    }
  }
}

TEST(LevelStart, PictureWithoutWallBorderIsAccepted) {
  ExternalLevel game;
  std::vector<std::string> map(40, std::string(60, ':'));
  // The player stands in the corner cell (0, 0) and the diamond in the opposite one, so the
  // outermost rows and columns are shown to be read like the others.
  map[0][0] = 'P';
  map[39][59] = '*';
  game.put(1, bmp_of(picture_of_map(map)));
  game.start(1);
  EXPECT_EQ(game.form->halted, 0);
  EXPECT_EQ(board_map(*game.form, 60, 40), map);
  EXPECT_EQ(game.form->Label2.caption, "1");
}

// After a refused picture nothing is in play, the board is empty and the
// lives and bombs are gone, but what the player saw stays on the screen.
void expect_refused_state(const TForm1& form) {
  EXPECT_EQ(form.halted, 1);
  EXPECT_FALSE(form.Timer1.enabled());
  EXPECT_FALSE(form.Label9.visible);
  EXPECT_FALSE(form.Gauge1.visible);
  // All five counters have to read zero, although the callers started from a board with other
  // values in some of them.
  for (const Label* label :
       {&form.Label4, &form.Label14, &form.Label2, &form.Label10, &form.Label11})
    EXPECT_EQ(label->caption, "0");
  EXPECT_TRUE(form.Label7.caption.isEmpty());
  EXPECT_EQ(board_map(form, 60, 40), std::vector<std::string>(40, std::string(60, '.')));
  // Every table and queue was reset before the picture was looked at.
  for (const SlotTable* table : {static_cast<const SlotTable*>(&form.bomb_table),
                                 static_cast<const SlotTable*>(&form.diamond_table),
                                 static_cast<const SlotTable*>(&form.stone_table),
                                 static_cast<const SlotTable*>(&form.yellow_table),
                                 static_cast<const SlotTable*>(&form.olive_table),
                                 static_cast<const SlotTable*>(&form.blast_queue_a),
                                 static_cast<const SlotTable*>(&form.blast_queue_b)})
    for (const Position& p : table->pos) ASSERT_EQ(p, (Position{-1, -1}));
  // The flags beside the positions are reset too. A slot that kept its old direction or falling
  // state would hand it on to the next object placed there.
  for (int slot = 0; slot < table_capacity; ++slot) {
    ASSERT_EQ(form.yellow_table.direction[slot], heading_up);
    ASSERT_EQ(form.olive_table.direction[slot], heading_up);
    ASSERT_EQ(form.stone_table.falling[slot], 0);
  }
  EXPECT_EQ(form.blast_phase, 1);
}

TEST(LevelStart, RefusedPicturesShowTheirTextAndStopTheWorld) {
  QImage big(61, 40, QImage::Format_RGB32);
  big.fill(Qt::red);
  QImage good(60, 40, QImage::Format_RGB32);
  good.fill(Qt::red);
  // Cutting off the end leaves headers that look right, so the damage can only be noticed when the
  // pixels are read.
  QByteArray truncated = bmp_of(good);
  truncated.chop(200);
  QByteArray truncated_rle = rle8_bmp_of(good);
  // The 100 bytes are the end-of-picture mark, one end of line and the last 48 one-pixel runs,
  // which belong to the top row.
  truncated_rle.chop(100);
  // A header that promises an enormous picture is refused on its size alone.
  QByteArray huge = bmp_of(good);
  // Sets width and height together. Only byte 2 is 1, and 1 << 16 is 65536.
  for (int i = 0; i < 4; ++i) huge[18 + i] = huge[22 + i] = i == 2 ? char(0x01) : char(0);
  // The largest sizes a header can give, at 32 bits a pixel: once counted
  // in rows of bytes, past what 64 bits hold.
  QByteArray largest = bmp_of(good.convertToFormat(QImage::Format_ARGB32));
  for (int i = 0; i < 4; ++i) {
    // Lowest byte first, ff ff ff 7f is 2147483647 for the width and 00 00 00 80 is -2147483648
    // for the height, a value whose sign cannot be turned in 32 bits.
    largest[18 + i] = char(i == 3 ? 0x7f : 0xff);
    largest[22 + i] = char(i == 3 ? 0x80 : 0x00);
  }

  const QString size_text = QString::fromUtf8(
      "Figure should have the sizes 60\u0445"
      "40");
  struct Case {
    const char* name;
    std::optional<QByteArray> bytes;  // nothing: no file at all
    bool russian;
    bool size_failure;
    // Something other than a regular file under the name: "pipe" (which no
    // one writes into: waiting for it would hang the game), "folder", or
    // "device" (a link to one).
    const char* in_place = nullptr;
  } cases[] = {
      {"missing", std::nullopt, false, false},
      {"missing, Russian", std::nullopt, true, false},
      {"not a bitmap", QByteArray("GIF89a this is no bitmap at all"), false, false},
      {"truncated", truncated, false, false},
      {"truncated, run-length encoded", truncated_rle, false, false},
      {"61 x 40", bmp_of(big), false, true},
      {"61 x 40, Russian", bmp_of(big), true, true},
      {"declares 65536 x 65536", huge, false, true},
      {"declares 2147483647 x -2147483648", largest, false, true},
      {"a pipe", std::nullopt, false, false, "pipe"},
      {"a folder", std::nullopt, false, false, "folder"},
      {"a device", std::nullopt, false, false, "device"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExternalLevel game;
    TForm1& form = *game.form;
    game.start(1);  // a fresh board without this file: refused as missing
    game.host->boxes.clear();
    // The board is filled so that the refusal has something to clear: the diamond and the stone
    // are marked as falling, the enemy gets direction 6, and both blast queues receive an entry
    // below.
    build_board(form, {"######", "#P*oY#", "######"}, {"1", "1", "6"});
    form.blast_queue_a.add({60, 30});
    form.blast_queue_b.add({90, 30});
    form.Timer1.set_enabled(false);
    // The green image, the shifted board and the odd player position are marks. A refusal must
    // leave them as they are, and a normal start would overwrite them.
    form.Image1.image.fill(Qt::green);
    form.Image1.left = -100;
    form.player_x = 123;
    form.russian = c.russian;
    if (c.bytes) game.put(3, *c.bytes);
    const QByteArray name = QFile::encodeName(form.external_level_path(3));
    const std::string in_place = c.in_place ? c.in_place : "";
    if (in_place == "pipe") {
      ASSERT_EQ(mkfifo(name.constData(), 0600), 0);
    }
    if (in_place == "folder") {
      ASSERT_EQ(mkdir(name.constData(), 0700), 0);
    }
    if (in_place == "device") {
      // Reading /dev/zero never reaches an end, so a loader that read the file to its end before
      // judging it would not return.
      ASSERT_EQ(symlink("/dev/zero", name.constData()), 0);
    }
    form.external_levels = 1;
    form.level_number = 3;
    form.startlevel();

    // ASSERT, because the text of the first box is read below and there would be none to read.
    ASSERT_EQ(game.host->boxes.size(), 1u);
    const QString path = form.external_level_path(3);
    EXPECT_TRUE(path.endsWith("/level3.bmp"));
    EXPECT_TRUE(path.startsWith(game.folder.path()));
    QString expected;
    if (c.size_failure)
      expected = c.russian ? QString::fromUtf8(
                                 "Рисунок должен иметь размеры 60\u0445"
                                 "40")
                           : size_text;
    else
      expected = (c.russian ? QString::fromUtf8("Не удается загрузить файл")
                            : QString("Can not load the file ")) +
                 path;
    EXPECT_EQ(game.host->boxes[0].text, expected);
    EXPECT_EQ(game.host->boxes[0].kind, HeadlessHost::Box::information);
    expect_refused_state(form);
    EXPECT_EQ(form.player_x, 123);
    EXPECT_EQ(form.Image1.left, -100);
    EXPECT_EQ(form.Image1.image.pixel(0, 0), QColor(Qt::green).rgb());
  }
}

}  // namespace
}  // namespace delvaro
