/*
 * Runs the level viewer as a separate process and judges it by its exit code, its error output and
 * the files it writes. Those files are then read back here and compared with the sprites and
 * pictures of a game built in the test process. Each test writes into a temporary folder of its
 * own.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <fstream>

#include "support/board_map.h"
#include "world/level_pictures.h"

namespace delvaro {
namespace {

const QString viewer = QStringLiteral(DELVARO_BIN_DIR "/delvaro-levelview");

// Runs the viewer; with `largest_file`, under a file size limit whose
// signal is ignored, so that a write past it fails as on a full disk.
int run_viewer(const QStringList& arguments, rlim_t largest_file = RLIM_INFINITY,
               QString* errors = nullptr) {
  QProcess process;
  if (largest_file != RLIM_INFINITY)
    process.setChildProcessModifier([largest_file] {
      std::signal(SIGXFSZ, SIG_IGN);
      rlimit limit{largest_file, largest_file};
      setrlimit(RLIMIT_FSIZE, &limit);
    });
  process.start(viewer, arguments);
  // A viewer that hangs for a minute or crashes gives -1, so it cannot be taken for one that
  // reported an error with exit code 1.
  if (!process.waitForFinished(60000)) return -1;
  if (errors) *errors = QString::fromLocal8Bit(process.readAllStandardError());
  return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

TEST(LevelViewer, RendersLevelOneCellByCellWithTheGamesSprites) {
  QTemporaryDir folder;
  const QString png = folder.filePath("level1.png");
  ASSERT_EQ(run_viewer({"1", png}), 0);
  // QImage equality also looks at the pixel format, so the loaded board is brought to a fixed one
  // before its cells are compared.
  const QImage board = QImage(png).convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(board.size(), QSize(1800, 1200));

  testing::TestGame game;
  const QImage& sheet = game.form->Image3.image;
  std::ifstream in(DELVARO_SOURCE_DIR "/assets/levels/level1.txt");
  std::vector<std::string> map;
  for (std::string line; std::getline(in, line);)
    if (!line.starts_with(";")) map.push_back(line);
  // The loops below index 40 rows, so a map that was not found must stop the test here.
  ASSERT_EQ(map.size(), 40u);
  for (int row = 0; row < 40; ++row)
    for (int column = 0; column < 60; ++column) {
      const QPoint sprite = kind_of(testing::cell_of_char(map[row][column])).sprite;
      ASSERT_EQ(board.copy(column * 30, row * 30, 30, 30),
                sheet.copy(sprite.x(), sprite.y(), 30, 30))
          << "cell " << column << "," << row;
    }
}

TEST(LevelViewer, ExportsABuiltInLevelAsALevelFileAndRefusesNonsense) {
  QTemporaryDir folder;
  const QString bmp = folder.filePath("level1.bmp");
  ASSERT_EQ(run_viewer({"--export-bmp", "1", bmp}), 0);
  const LevelFile file = read_level_file(bmp);
  ASSERT_EQ(file.status, LevelFile::ok);
  testing::TestGame game;
  // Levels count from 1 but the pictures from 0, so level 1 is entry 0.
  EXPECT_EQ(file.picture, game.form->level_pictures[0]);

  // Levels run from 1 to 20, so 21 and 0 lie just outside the range on either side.
  EXPECT_NE(run_viewer({"21", folder.filePath("x.png")}), 0);
  EXPECT_NE(run_viewer({folder.filePath("missing.bmp"), folder.filePath("x.png")}), 0);
  EXPECT_NE(run_viewer({"--export-bmp", "0", bmp}), 0);
}

TEST(LevelViewer, AWriteCutShortEndsWithExit1AndAMessage) {
  // The level file of level 1 is 1,398 bytes, the board picture far more.
  for (const QStringList& arguments :
       {QStringList{"--export-bmp", "1", "out.bmp"}, QStringList{"1", "out.png"}}) {
    SCOPED_TRACE(arguments.join(' ').toStdString());
    QTemporaryDir folder;
    QStringList in_folder = arguments;
    in_folder.last() = folder.filePath(arguments.last());
    QString errors;
    // The limit of 1024 bytes is below the 1,398 of the smaller file, so both writes begin and
    // then break off.
    EXPECT_EQ(run_viewer(in_folder, 1024, &errors), 1);
    EXPECT_TRUE(errors.contains("cannot write " + in_folder.last())) << errors.toStdString();
  }
}

TEST(LevelViewer, ReadingALevelPictureLeavesTheImageReaderLimitAsTheProgramSetIt) {
  // Set inside the loader, the limit once spoilt every later picture read
  // by the same process (the board picture this viewer writes among them).
  const int before = QImageReader::allocationLimit();
  QTemporaryDir folder;
  const QString bmp = folder.filePath("level1.bmp");
  // The viewer runs in its own process and only supplies the file. The read that could change the
  // limit is the one below.
  ASSERT_EQ(run_viewer({"--export-bmp", "1", bmp}), 0);
  ASSERT_EQ(read_level_file(bmp).status, LevelFile::ok);
  EXPECT_EQ(QImageReader::allocationLimit(), before);
}

}  // namespace
}  // namespace delvaro
