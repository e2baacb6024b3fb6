// The game as a package installs it, unpacked into a scratch root: started
// under a virtual X server with a scratch home, it offers the player's own
// level from the data folder, plays it, and F3 saves into that folder,
// leaving the installed files as they were.
//
// Run by check_package.sh with DELVARO_INSTALLED_ROOT naming the root.

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <iostream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "../e2e/x_session.h"

namespace delvaro::e2e {
namespace {

using namespace std::chrono_literals;

const QString xdotool = QStringLiteral(DELVARO_XDOTOOL);
const QString app_id = QStringLiteral(DELVARO_APP_ID);

// The title picture's golden name in the upper third of the screen.
bool shows_title(const QImage& shot) {
  return count(shot, QRect(0, 0, shot.width(), shot.height() / 3), [](QColor c) {
           return std::abs(c.red() - 255) < 60 && std::abs(c.green() - 200) < 60 &&
                  std::abs(c.blue() - 40) < 60;
         }) > 5000;
}

// A level in play: the lives counter in lime on the status panel and the
// board lit below it.
bool shows_level(const QImage& shot) {
  const int lime = count(shot, QRect(40, 7, 30, 13),
                         [](QColor c) { return c.red() < 60 && c.green() > 195 && c.blue() < 60; });
  const QRect board(0, 30, shot.width(), shot.height() - 30);
  const int lit = count(shot, board, [](QColor c) { return c.red() + c.green() + c.blue() > 24; });
  return lime > 5 && lit > board.width() * board.height() / 2 && !shows_title(shot);
}

// Every file and folder under `root`, each as its path, size and time of
// change, in order.
std::set<std::string> listing(const QString& root) {
  std::set<std::string> entries;
  QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QFileInfo info(it.next());
    entries.insert((QDir(root).relativeFilePath(info.filePath()) + QLatin1Char(' ') +
                    QString::number(info.size()) + QLatin1Char(' ') +
                    info.lastModified().toString(Qt::ISODateWithMs))
                       .toStdString());
  }
  return entries;
}

// The entries found in only one of the two listings, one to a line.
std::string changes(const std::set<std::string>& before, const std::set<std::string>& after) {
  std::vector<std::string> changed;
  std::set_symmetric_difference(before.begin(), before.end(), after.begin(), after.end(),
                                std::back_inserter(changed));
  std::string lines;
  for (const std::string& entry : changed)
    lines += (before.count(entry) ? "  was: " : "  now: ") + entry + "\n";
  return lines;
}

// The shown windows with exactly this title, by id. (A box that follows
// another under the same title is told apart from it only by its id.)
QStringList window_ids(const XSession& x, const QString& title, const QString& scratch_file) {
  Child search;
  const bool started =
      search.start(QStringLiteral("/bin/sh"),
                   {QStringLiteral("-c"),
                    QStringLiteral("exec \"$0\" search --onlyvisible --name \"$1\" >\"$2\""),
                    xdotool, QStringLiteral("^") + title + QStringLiteral("$"), scratch_file},
                   {QStringLiteral("DISPLAY=") + x.display()});
  if (!started || !search.wait_for_exit(10s)) return {};
  QFile found(scratch_file);
  if (!found.open(QIODevice::ReadOnly)) return {};
  return QString::fromLatin1(found.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

class InstalledGame : public ::testing::Test {
 protected:
  void TearDown() override {
    if (HasFailure() && !shot.isNull()) {
      const QString name = QDir::current().filePath(QStringLiteral("installed_failure.png"));
      shot.save(name);
      std::cerr << "last screenshot: " << name.toStdString() << "\n";
    }
  }
  QImage shot;
};

TEST_F(InstalledGame, PlaysOwnLevelsAndSavesInThePlayersDataFolderWritingNothingBesideItself) {
  const QString root = qEnvironmentVariable("DELVARO_INSTALLED_ROOT");
  ASSERT_FALSE(root.isEmpty()) << "DELVARO_INSTALLED_ROOT names no unpacked package";
  const QString game = QDir(root).filePath(QStringLiteral("usr/games/delvaro"));
  const QString viewer = QDir(root).filePath(QStringLiteral("usr/games/delvaro-levelview"));
  ASSERT_TRUE(QFileInfo(game).isExecutable()) << game.toStdString();
  const std::set<std::string> installed = listing(root);

  QTemporaryDir scratch;
  ASSERT_TRUE(scratch.isValid());
  const QString home = scratch.filePath(QStringLiteral("home"));
  const QString data_home = scratch.filePath(QStringLiteral("data"));
  const QString game_folder = data_home + QLatin1Char('/') + app_id;
  ASSERT_TRUE(QDir().mkpath(home));
  ASSERT_TRUE(QDir().mkpath(game_folder));
  const QStringList environment = {
      QStringLiteral("QT_QPA_PLATFORM=xcb"), QStringLiteral("HOME=") + home,
      QStringLiteral("XDG_DATA_HOME=") + data_home,
      QStringLiteral("XDG_CONFIG_HOME=") + home + QStringLiteral("/.config"),
      QStringLiteral("XDG_CACHE_HOME=") + home + QStringLiteral("/.cache")};

  // The player's own level 1, started from built-in level 3 with the
  // installed viewer, where the installed game looks for it.
  Child export_level;
  ASSERT_TRUE(export_level.start(viewer,
                                 {QStringLiteral("--export-bmp"), QStringLiteral("3"),
                                  game_folder + QStringLiteral("/level1.bmp")},
                                 environment));
  ASSERT_EQ(export_level.wait_for_exit(10s), std::optional<int>(0));

  XSession x;
  QString error;
  ASSERT_TRUE(x.start(QStringLiteral(DELVARO_XVFB), {1024, 768}, error)) << error.toStdString();
  Child player;
  ASSERT_TRUE(
      player.start(game, {}, QStringList(environment) << QStringLiteral("DISPLAY=") + x.display()));
  auto screen_becomes = [&](bool (*test)(const QImage&), std::chrono::milliseconds t) {
    return wait_until(
        [&] {
          shot = x.screenshot();
          return test(shot);
        },
        t);
  };
  auto windows = [&](const char* title, int n) {
    return wait_until([&] { return x.windows_named(xdotool, QString::fromUtf8(title)) == n; }, 10s);
  };
  const QString ids_file = scratch.filePath(QStringLiteral("windows"));
  const QString title = QStringLiteral("Delvaro");

  ASSERT_TRUE(screen_becomes(shows_title, 30s)) << "the installed game showed no window";
  ASSERT_TRUE(x.key(xdotool, QStringLiteral("Return")));
  ASSERT_TRUE(windows("Delvaro", 2)) << "Enter asked nothing";
  const QStringList first_question = window_ids(x, title, ids_file);
  ASSERT_TRUE(x.key(xdotool, QStringLiteral("Return")));  // Yes to a new game
  // The next question is another box: the own levels were found.
  ASSERT_TRUE(wait_until(
      [&] {
        const QStringList now = window_ids(x, title, ids_file);
        return now.size() == 2 &&
               (!first_question.contains(now[0]) || !first_question.contains(now[1]));
      },
      10s))
      << "the level picture in " << game_folder.toStdString() << " was not offered";
  ASSERT_TRUE(x.key(xdotool, QStringLiteral("Return")));  // Yes to the own levels
  ASSERT_TRUE(screen_becomes(shows_level, 20s)) << "no level after Yes";

  ASSERT_TRUE(x.key(xdotool, QStringLiteral("F3")));
  ASSERT_TRUE(windows("Saving", 1)) << "F3 opened no save dialog";
  EXPECT_TRUE(windows("Delvaro", 1)) << "a box came up with the dialog (no save folder?)";
  for (const char* key : {"m", "i", "n", "e"})
    ASSERT_TRUE(x.key(xdotool, QString::fromLatin1(key)));
  ASSERT_TRUE(x.key(xdotool, QStringLiteral("Return")));
  const QString saved = game_folder + QStringLiteral("/save/mine.dvs");
  EXPECT_TRUE(wait_until([&] { return QFileInfo(saved).isFile(); }, 10s))
      << "no " << saved.toStdString();
  EXPECT_TRUE(windows("Saving", 0));
  EXPECT_TRUE(windows("Delvaro", 1)) << "saving ended with a box";
  QFile file(saved);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QStringList lines = QString::fromLatin1(file.readAll()).split(QStringLiteral("\r\n"));
  // Lives, bombs, the player's own level set, level 1; then the last line break.
  ASSERT_GT(lines.size(), 5);
  EXPECT_EQ(lines.mid(lines.size() - 5),
            (QStringList{QStringLiteral("3"), QStringLiteral("5"), QStringLiteral("1"),
                         QStringLiteral("1"), QString()}));

  ASSERT_TRUE(x.key(xdotool, QStringLiteral("Escape")));
  ASSERT_TRUE(windows("Delvaro", 2)) << "Esc asked nothing";
  ASSERT_TRUE(x.key(xdotool, QStringLiteral("Return")));
  const std::optional<int> status = player.wait_for_exit(15s);
  ASSERT_TRUE(status.has_value()) << "the game did not end after Yes to the quit question";
  EXPECT_EQ(*status, 0);

  EXPECT_EQ(changes(installed, listing(root)), "") << "the game changed files beside itself";
}

}  // namespace
}  // namespace delvaro::e2e
