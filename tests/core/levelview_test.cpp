#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>
#include <fstream>

#include "support/board_map.h"
#include "world/level_pictures.h"

namespace delvaro {
namespace {

const QString viewer = QStringLiteral(DELVARO_BIN_DIR "/delvaro-levelview");

int run_viewer(const QStringList& arguments) {
  QProcess process;
  process.start(viewer, arguments);
  if (!process.waitForFinished(60000)) return -1;
  return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

TEST(LevelViewer, RendersLevelOneCellByCellWithTheGamesSprites) {
  QTemporaryDir folder;
  const QString png = folder.filePath("level1.png");
  ASSERT_EQ(run_viewer({"1", png}), 0);
  const QImage board = QImage(png).convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(board.size(), QSize(1800, 1200));

  testing::TestGame game;
  const QImage& sheet = game.form->Image3.image;
  std::ifstream in(DELVARO_SOURCE_DIR "/assets/levels/level1.txt");
  std::vector<std::string> map;
  for (std::string line; std::getline(in, line);)
    if (!line.starts_with(";")) map.push_back(line);
  ASSERT_EQ(map.size(), 40u);
  for (int row = 0; row < 40; ++row)
    for (int column = 0; column < 60; ++column) {
      const QPoint sprite = sprite::at_level_start(testing::cell_of_char(map[row][column]));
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
  EXPECT_EQ(file.picture, game.form->level_pictures[0]);

  EXPECT_NE(run_viewer({"21", folder.filePath("x.png")}), 0);
  EXPECT_NE(run_viewer({folder.filePath("missing.bmp"), folder.filePath("x.png")}), 0);
  EXPECT_NE(run_viewer({"--export-bmp", "0", bmp}), 0);
}

}  // namespace
}  // namespace delvaro
