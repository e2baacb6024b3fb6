// Where the game keeps level pictures and saved games: beside itself for a
// copy in a folder of its own, in the player's data folder once installed.

#include "qt/game_folder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace delvaro {
namespace {

constexpr char app_id[] = DELVARO_APP_ID;

// Lays out files (paths relative to the scratch folder) and points
// XDG_DATA_HOME into it for the time of the test.
class GameFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scratch.isValid());
    saved_data_home = qgetenv("XDG_DATA_HOME");
    had_data_home = qEnvironmentVariableIsSet("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", path("player/data").toLocal8Bit());
  }
  void TearDown() override {
    if (had_data_home)
      qputenv("XDG_DATA_HOME", saved_data_home);
    else
      qunsetenv("XDG_DATA_HOME");
  }

  QString path(const QString& relative) const { return scratch.filePath(relative); }
  void put(const QString& relative) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path(relative)).path()));
    QFile file(path(relative));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  QString data_folder() const { return path("player/data/") + app_id + "/"; }

  QTemporaryDir scratch;
  QByteArray saved_data_home;
  bool had_data_home = false;
};

TEST_F(GameFolder, ACopyInAFolderOfItsOwnKeepsItsFilesBesideItself) {
  // A build folder, and folders that only look a little like a prefix.
  put("build/bin/delvaro");
  put("own/delvaro");
  put("own/share/metainfo/" + QString(app_id) + ".metainfo.xml");
  put("odd/bin/delvaro");
  ASSERT_TRUE(QDir().mkpath(path("odd/share/metainfo/") + app_id + ".metainfo.xml"));
  for (const char* folder : {"build/bin", "own", "odd/bin"}) {
    SCOPED_TRACE(folder);
    EXPECT_FALSE(is_installed_copy(path(folder)));
    EXPECT_EQ(game_folder_for(path(folder)), path(folder) + "/");
  }
  EXPECT_FALSE(QFileInfo::exists(path("player"))) << "a copy of its own wrote to the data folder";
}

TEST_F(GameFolder, AnInstalledCopyKeepsItsFilesInThePlayersDataFolder) {
  // The layout of `cmake --install` and that of the Debian package.
  put("prefix/bin/delvaro");
  put("prefix/share/metainfo/" + QString(app_id) + ".metainfo.xml");
  put("root/usr/games/delvaro");
  put("root/usr/share/metainfo/" + QString(app_id) + ".metainfo.xml");
  for (const char* folder : {"prefix/bin", "root/usr/games"}) {
    SCOPED_TRACE(folder);
    QDir(path("player")).removeRecursively();
    EXPECT_TRUE(is_installed_copy(path(folder)));
    EXPECT_EQ(game_folder_for(path(folder)), data_folder());
    // Made, so that the save folder can be made inside it.
    EXPECT_TRUE(QFileInfo(data_folder()).isDir());
  }
  EXPECT_EQ(QDir(path("prefix/bin")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
            QStringList{"delvaro"});
}

}  // namespace
}  // namespace delvaro
