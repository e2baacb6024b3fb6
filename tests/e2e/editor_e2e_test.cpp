// The level editor as a player meets it, on a screen of its own: a level
// painted with the mouse, won in test play with the keys, added to the
// player's set, and that set then offered and played by the game.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <iostream>

#include "x_session.h"

namespace delvaro::e2e {
namespace {

using namespace std::chrono_literals;

const QString xdotool = QStringLiteral(DELVARO_XDOTOOL);
const QString game_title = QStringLiteral("Delvaro");

// Walls all round, earth inside, the player in the top-left corner: no
// diamond yet, which the maker paints in.
QImage empty_level() {
  QImage level(60, 40, QImage::Format_RGB32);
  level.fill(QColor(255, 0, 0));
  for (int x = 1; x < 59; ++x)
    for (int y = 1; y < 39; ++y) level.setPixelColor(x, y, QColor(128, 0, 0));
  level.setPixelColor(1, 1, QColor(0, 255, 0));
  return level;
}

// Where the board lies on the screen: its top and bottom wall rows are the
// only long runs of the wall's red brick.
QRect board_on(const QImage& shot) {
  QRect board;
  for (int y = 0; y < shot.height(); ++y) {
    int red = 0, left = shot.width(), right = -1;
    for (int x = 0; x < shot.width(); ++x) {
      const QColor c = shot.pixelColor(x, y);
      if (c.red() > 170 && c.green() < 60 && c.blue() < 60) {
        ++red;
        left = std::min(left, x);
        right = std::max(right, x);
      }
    }
    if (red > 150) board |= QRect(QPoint(left, y), QPoint(right, y));
  }
  return board;
}

class EditorOnScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    QString error;
    ASSERT_TRUE(x.start(QStringLiteral(DELVARO_XVFB), QSize(1280, 1024), error))
        << error.toStdString();
    // The editor and the game keep the player's set beside themselves: both
    // copied into a folder of their own.
    ASSERT_TRUE(folder.isValid());
    for (const QString& program : {QStringLiteral(DELVARO_EDITOR), QStringLiteral(DELVARO_GAME)})
      ASSERT_TRUE(QFile::copy(program, folder.filePath(QFileInfo(program).fileName())));
    ASSERT_TRUE(runtime.isValid());
    ASSERT_TRUE(empty_level().save(folder.filePath(QStringLiteral("start.bmp")), "BMP"));
  }
  void TearDown() override {
    if (HasFailure() && !last_shot.isNull()) {
      const QString name = QDir::current().filePath(QStringLiteral("editor_e2e_failure.png"));
      last_shot.save(name);
      std::cerr << "last screenshot: " << name.toStdString() << "\n";
    }
  }
  QStringList environment() const {
    return {QStringLiteral("DISPLAY=") + x.display(), QStringLiteral("QT_QPA_PLATFORM=xcb"),
            QStringLiteral("XDG_RUNTIME_DIR=") + runtime.path(),
            QStringLiteral("XDG_CONFIG_HOME=") + folder.filePath(QStringLiteral("config")),
            // The titles looked for are the English ones.
            QStringLiteral("LC_ALL=C.UTF-8")};
  }
  // Titles are matched as patterns: the editor's are written escaped.
  bool windows(const QString& title, int n) {
    const bool seen = wait_until([&] { return x.windows_named(xdotool, title) == n; }, 15s);
    if (!seen) last_shot = x.screenshot();
    return seen;
  }
  bool key(const char* keysym) { return x.key(xdotool, QString::fromLatin1(keysym)); }

  XSession x;
  QTemporaryDir folder;
  QTemporaryDir runtime;
  QImage last_shot;
};

TEST_F(EditorOnScreen, ALevelPaintedAndWonJoinsTheSetTheGameThenPlays) {
  Child editor;
  ASSERT_TRUE(editor.start(folder.filePath(QStringLiteral("delvaro-editor")),
                           {folder.filePath(QStringLiteral("start.bmp"))}, environment(),
                           folder.filePath(QStringLiteral("editor.txt"))));
  const QString editor_title = QStringLiteral("start\\.bmp - Delvaro level editor");
  ASSERT_TRUE(windows(editor_title, 1)) << "the editor never showed start.bmp";

  // The diamond's key, then a click on cell (3, 1).
  QRect board;
  ASSERT_TRUE(wait_until(
      [&] {
        last_shot = x.screenshot();
        board = board_on(last_shot);
        return board.width() > 300;
      },
      15s));
  const double cell = board.width() / 60.0;
  ASSERT_TRUE(key("asterisk"));
  const QPoint at(board.left() + static_cast<int>(3.5 * cell),
                  board.top() + static_cast<int>(1.5 * cell));
  ASSERT_TRUE(
      x.xdotool(xdotool, {QStringLiteral("mousemove"), QString::number(at.x()),
                          QString::number(at.y()), QStringLiteral("click"), QStringLiteral("1")}));
  // The changed mark comes into the title.
  ASSERT_TRUE(windows(QStringLiteral("start\\.bmp\\* - Delvaro level editor"), 1))
      << "the click painted nothing";

  // Test play: two steps right dig the earth and take the diamond, and the
  // level is won.
  ASSERT_TRUE(key("F5"));
  ASSERT_TRUE(windows(game_title, 1)) << "test play did not open the game's window";
  ASSERT_TRUE(
      x.xdotool(xdotool, {QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("300"),
                          QStringLiteral("Right"), QStringLiteral("Right")}));
  ASSERT_TRUE(windows(game_title, 2)) << "no completion box";
  last_shot = x.screenshot();
  ASSERT_TRUE(key("Return"));
  ASSERT_TRUE(windows(game_title, 0)) << "test play did not come back";

  // My levels, Add this level: level1 of the set beside the programs.
  ASSERT_TRUE(windows(QStringLiteral("start\\.bmp\\* - Delvaro level editor"), 1));
  ASSERT_TRUE(x.xdotool(xdotool, {QStringLiteral("key"), QStringLiteral("ctrl+l")}));
  ASSERT_TRUE(windows(QStringLiteral("My levels"), 1));
  ASSERT_TRUE(x.xdotool(xdotool, {QStringLiteral("key"), QStringLiteral("alt+a")}));
  const QString picture = folder.filePath(QStringLiteral("level1.bmp"));
  const QString solution = folder.filePath(QStringLiteral("level1.solution.txt"));
  ASSERT_TRUE(wait_until([&] { return QFileInfo(picture).isFile(); }, 15s))
      << "the level did not join the set";
  ASSERT_TRUE(key("Escape"));
  ASSERT_TRUE(windows(QStringLiteral("My levels"), 0));

  // Its solution proves it.
  QProcess replay;
  replay.start(QStringLiteral(DELVARO_REPLAY), {QStringLiteral("--picture"), picture, solution});
  ASSERT_TRUE(replay.waitForFinished(60000));
  EXPECT_EQ(replay.exitCode(), 0) << replay.readAllStandardError().toStdString();

  // The game: Enter, Yes to a new game, Yes to the player's set, and the
  // same two steps win it.
  Child game;
  ASSERT_TRUE(game.start(folder.filePath(QStringLiteral("delvaro")), {}, environment(),
                         folder.filePath(QStringLiteral("game.txt"))));
  ASSERT_TRUE(windows(game_title, 1));
  wait_until([] { return false; }, 1500ms);
  ASSERT_TRUE(key("Return"));
  ASSERT_TRUE(windows(game_title, 2)) << "no new-game question";
  ASSERT_TRUE(key("Return"));
  ASSERT_TRUE(windows(game_title, 2)) << "the player's set was not offered";
  ASSERT_TRUE(key("Return"));
  ASSERT_TRUE(windows(game_title, 1));
  wait_until([] { return false; }, 500ms);
  ASSERT_TRUE(
      x.xdotool(xdotool, {QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("300"),
                          QStringLiteral("Right"), QStringLiteral("Right")}));
  EXPECT_TRUE(windows(game_title, 2)) << "the set's level was not won by its two steps";
  last_shot = x.screenshot();
}

}  // namespace
}  // namespace delvaro::e2e
