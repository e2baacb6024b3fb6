// Delvaro as a player meets it: started on a screen of its own, the title
// picture, a new game on Enter, the status panel and the board of level 1,
// and the way out through Esc.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <functional>
#include <iostream>
#include <set>
#include <vector>

#include "x_session.h"

namespace delvaro::e2e {
namespace {

using namespace std::chrono_literals;

constexpr QSize screen_size{1024, 768};
const QString xdotool = QStringLiteral(DELVARO_XDOTOOL);
const QString title = QStringLiteral("Delvaro");

bool near(QColor c, int r, int g, int b) {
  return std::abs(c.red() - r) < 60 && std::abs(c.green() - g) < 60 && std::abs(c.blue() - b) < 60;
}
bool black(QColor c) {
  return c.red() < 8 && c.green() < 8 && c.blue() < 8;
}

// The title picture: its golden name fills the upper part of the screen.
bool shows_title(const QImage& shot) {
  const int gold = count(shot, QRect(0, 0, shot.width(), shot.height() / 3),
                         [](QColor c) { return near(c, 255, 200, 40); });
  return gold > 5000;
}

// Level 1 under the status panel: the counters in their colours at their
// places, the caption in the middle, and the board below.
struct PlayScreen {
  int lives_lime, bombs_lime, diamonds_aqua, yellow_yellow, olive_olive, caption_white;
  int player_icon, panel_stray;
  double board_lit;
};
PlayScreen look_at_play(const QImage& shot) {
  const int w = shot.width();
  PlayScreen s{};
  auto lime = [](QColor c) { return near(c, 0, 255, 0); };
  s.lives_lime = count(shot, QRect(40, 7, 30, 13), lime);
  s.bombs_lime = count(shot, QRect(100, 7, 30, 13), lime);
  s.diamonds_aqua =
      count(shot, QRect(w - 157, 7, 30, 13), [](QColor c) { return near(c, 0, 255, 255); });
  s.yellow_yellow =
      count(shot, QRect(w - 97, 7, 30, 13), [](QColor c) { return near(c, 255, 255, 0); });
  s.olive_olive =
      count(shot, QRect(w - 37, 7, 33, 13), [](QColor c) { return near(c, 128, 128, 0); });
  s.caption_white = count(shot, QRect(w / 2 - 40, 5, 80, 13), [](QColor c) {
    return c.red() > 200 && c.green() > 200 && c.blue() > 200;
  });
  s.player_icon = count(shot, QRect(10, 4, 20, 20), [](QColor c) { return !black(c); });
  // Between the left items and the caption the panel is plain black.
  s.panel_stray = count(shot, QRect(140, 0, w / 2 - 200, 30), [](QColor c) { return !black(c); });
  const QRect board(0, 30, w, shot.height() - 30);
  s.board_lit = double(count(shot, board, [](QColor c) { return !black(c); })) /
                (board.width() * board.height());
  return s;
}

bool shows_level(const QImage& shot) {
  const PlayScreen s = look_at_play(shot);
  return s.lives_lime > 5 && s.bombs_lime > 5 && s.diamonds_aqua > 5 && s.yellow_yellow > 5 &&
         s.olive_olive > 5 && s.caption_white > 10 && s.player_icon > 50 && s.panel_stray == 0 &&
         s.board_lit > 0.5 && !shows_title(shot);
}

class GameOnScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    QString error;
    ASSERT_TRUE(x.start(QStringLiteral(DELVARO_XVFB), screen_size, error)) << error.toStdString();
    ASSERT_TRUE(QFileInfo(xdotool).isExecutable())
        << "xdotool is not installed (Debian package xdotool)";
    // The game keeps its levels and saves beside itself: a copy in a folder
    // of its own sees nothing another test left beside the build's copy.
    ASSERT_TRUE(folder.isValid());
    game_path = folder.filePath(QStringLiteral("delvaro"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(DELVARO_GAME), game_path));
  }

  void TearDown() override {
    if (HasFailure() && !last_shot.isNull()) {
      const QString name = QDir::current().filePath(QStringLiteral("e2e_failure.png"));
      last_shot.save(name);
      std::cerr << "last screenshot: " << name.toStdString() << "\n";
    }
  }

  // Waits for a screen that passes `test`. With DELVARO_E2E_SHOTS naming a
  // folder, the screen that passed is kept there as `name`.png.
  bool screen_becomes(const char* name, const std::function<bool(const QImage&)>& test,
                      std::chrono::milliseconds t) {
    const bool seen = wait_until(
        [&] {
          last_shot = x.screenshot();
          return test(last_shot);
        },
        t);
    const QString keep = qEnvironmentVariable("DELVARO_E2E_SHOTS");
    if (seen && !keep.isEmpty())
      last_shot.save(QDir(keep).filePath(QString::fromLatin1(name) + QStringLiteral(".png")));
    return seen;
  }
  bool boxes_open(int n) {
    // The game window and each box over it carry the program's name.
    return wait_until([&] { return x.windows_named(xdotool, title) == 1 + n; }, 10s);
  }

  XSession x;
  QTemporaryDir folder;
  QString game_path;
  Child game;
  QImage last_shot;
};

TEST_F(GameOnScreen, EnterStartsLevelOneUnderThePanelAndEscQuitsCleanly) {
  ASSERT_TRUE(game.start(
      game_path, {},
      {QStringLiteral("DISPLAY=") + x.display(), QStringLiteral("QT_QPA_PLATFORM=xcb")}));
  ASSERT_TRUE(screen_becomes("title", shows_title, 30s))
      << "the title picture never covered the screen";

  ASSERT_TRUE(x.key(xdotool, QStringLiteral("Return")));
  ASSERT_TRUE(boxes_open(1)) << "Enter asked nothing";
  ASSERT_TRUE(x.key(xdotool, QStringLiteral("Return")));  // Yes, the default answer
  ASSERT_TRUE(screen_becomes("level1", shows_level, 20s)) << "no status panel and board after Yes";
  EXPECT_TRUE(boxes_open(0));

  ASSERT_TRUE(x.key(xdotool, QStringLiteral("Escape")));
  ASSERT_TRUE(boxes_open(1)) << "Esc asked nothing";
  ASSERT_TRUE(x.key(xdotool, QStringLiteral("Return")));
  const std::optional<int> status = game.wait_for_exit(15s);
  ASSERT_TRUE(status.has_value()) << "the game did not end after Yes to the quit question";
  EXPECT_EQ(*status, 0);
}

// ---- The window as the desktop knows it ------------------------------------

// A key of the game's desktop entry.
QString desktop_entry(const QString& key) {
  QFile entry(QStringLiteral(DELVARO_SOURCE_DIR "/data/" DELVARO_APP_ID ".desktop"));
  if (!entry.open(QIODevice::ReadOnly)) return {};
  for (const QByteArray& line : entry.readAll().split('\n'))
    if (line.startsWith(key.toLatin1() + '=')) return QString::fromUtf8(line.mid(key.size() + 1));
  return {};
}

// The icons of a _NET_WM_ICON property as xprop prints it in decimal
// ("_NET_WM_ICON = 16, 16, 4278190080, ..."): width, height, then the
// pixels as ARGB, one icon after another.
std::vector<QImage> window_icons(const QByteArray& printed) {
  std::vector<quint32> values;
  const qsizetype equals = printed.indexOf('=');
  if (equals < 0) return {};
  for (const QByteArray& item : printed.mid(equals + 1).split(','))
    values.push_back(item.trimmed().toUInt());
  std::vector<QImage> icons;
  for (std::size_t at = 0; at + 2 <= values.size();) {
    const int w = static_cast<int>(values[at]), h = static_cast<int>(values[at + 1]);
    at += 2;
    if (w <= 0 || h <= 0 || at + std::size_t(w) * std::size_t(h) > values.size()) return {};
    QImage icon(w, h, QImage::Format_ARGB32);
    for (int row = 0; row < h; ++row)
      for (int column = 0; column < w; ++column) icon.setPixel(column, row, values[at++]);
    icons.push_back(icon);
  }
  return icons;
}

TEST_F(GameOnScreen, TheWindowCarriesTheClassAndIconOfItsDesktopEntry) {
  const QString xprop = QStringLiteral(DELVARO_XPROP);
  ASSERT_TRUE(QFileInfo(xprop).isExecutable()) << "xprop is not installed (Debian x11-utils)";
  ASSERT_TRUE(game.start(
      game_path, {},
      {QStringLiteral("DISPLAY=") + x.display(), QStringLiteral("QT_QPA_PLATFORM=xcb")}));
  ASSERT_TRUE(screen_becomes("title", shows_title, 30s));
  const auto found =
      x.output_of(xdotool, {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                            QStringLiteral("--name"), QStringLiteral("^Delvaro$")});
  ASSERT_TRUE(found.has_value());
  const QString window = QString::fromLatin1(found->trimmed());
  ASSERT_FALSE(window.isEmpty());

  // The class is what the entry says the window is known by.
  const auto wm_class = x.output_of(xprop, {QStringLiteral("-id"), window,
                                            QStringLiteral("-notype"), QStringLiteral("WM_CLASS")});
  ASSERT_TRUE(wm_class.has_value());
  const QString startup_class = desktop_entry(QStringLiteral("StartupWMClass"));
  ASSERT_FALSE(startup_class.isEmpty()) << "the desktop entry names no StartupWMClass";
  EXPECT_EQ(wm_class->trimmed().toStdString(),
            "WM_CLASS = \"delvaro\", \"" + startup_class.toStdString() + "\"");

  // The icon is the entry's icon, in the sizes of its hicolor set.
  const auto printed = x.output_of(xprop, {QStringLiteral("-id"), window, QStringLiteral("-notype"),
                                           QStringLiteral("-f"), QStringLiteral("_NET_WM_ICON"),
                                           QStringLiteral("32c"), QStringLiteral("_NET_WM_ICON")});
  ASSERT_TRUE(printed.has_value());
  const std::vector<QImage> icons = window_icons(*printed);
  ASSERT_FALSE(icons.empty()) << printed->left(200).toStdString();
  const QString icon_name = desktop_entry(QStringLiteral("Icon"));
  std::set<int> sizes;
  for (const QImage& icon : icons) {
    SCOPED_TRACE(icon.width());
    ASSERT_EQ(icon.width(), icon.height());
    sizes.insert(icon.width());
    const QImage file =
        QImage(QStringLiteral(DELVARO_SOURCE_DIR "/assets/icons/hicolor/%1x%1/apps/%2.png")
                   .arg(icon.width())
                   .arg(icon_name))
            .convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(file.size(), icon.size()) << "no hicolor icon of this size";
    int differ = 0;
    for (int row = 0; row < icon.height(); ++row)
      for (int column = 0; column < icon.width(); ++column) {
        // Compared as they are drawn: a faint pixel's colour is kept only to
        // the precision its alpha allows.
        const QRgb a = qPremultiply(icon.pixel(column, row));
        const QRgb b = qPremultiply(file.pixel(column, row));
        if (qAlpha(a) != qAlpha(b) || std::abs(qRed(a) - qRed(b)) > 2 ||
            std::abs(qGreen(a) - qGreen(b)) > 2 || std::abs(qBlue(a) - qBlue(b)) > 2)
          ++differ;
      }
    EXPECT_EQ(differ, 0);
  }
  EXPECT_TRUE(sizes.count(16) && sizes.count(32) && sizes.count(48)) << "too few sizes";
}

// ---- On a Wayland desktop ---------------------------------------------------

// The game as a Wayland client of weston, whose output is a window on the
// test's X server: the screenshots see what weston shows, and the keys
// typed into that window reach the game through weston. The game is given
// no X display, so it runs natively or not at all.
void sleep_a_little() {
  struct timespec pause {
    0, 300'000'000
  };
  nanosleep(&pause, nullptr);
}

TEST_F(GameOnScreen, UnderAWaylandCompositorItStartsALevelMovesAndQuits) {
  const QString weston = QStringLiteral(DELVARO_WESTON);
  ASSERT_TRUE(QFileInfo(weston).isExecutable()) << "weston is not installed (Debian weston)";
  QTemporaryDir runtime;  // 0700, as a Wayland runtime folder must be
  ASSERT_TRUE(runtime.isValid());
  const QString socket = QStringLiteral("delvaro-test");
  Child compositor;
  ASSERT_TRUE(compositor.start(
      weston,
      {QStringLiteral("--backend=x11-backend.so"), QStringLiteral("--socket=") + socket,
       QStringLiteral("--width=%1").arg(screen_size.width()),
       QStringLiteral("--height=%1").arg(screen_size.height()), QStringLiteral("--idle-time=0")},
      {QStringLiteral("DISPLAY=") + x.display(),
       QStringLiteral("XDG_RUNTIME_DIR=") + runtime.path()},
      runtime.filePath(QStringLiteral("weston.log"))));
  ASSERT_TRUE(wait_until([&] { return QFileInfo::exists(runtime.filePath(socket)); }, 20s))
      << "weston did not open its socket";

  // Built with the sanitizers, the game is checked for memory faults here
  // but not for leaks: Qt's Wayland stack leaves allocations to the end of
  // the process in libraries it has unloaded by then, which the leak
  // checker can neither name nor be told to pass over.
  ASSERT_TRUE(game.start(
      game_path, {},
      {QStringLiteral("ASAN_OPTIONS=detect_leaks=0"), QStringLiteral("DISPLAY="),
       QStringLiteral("QT_QPA_PLATFORM=wayland"), QStringLiteral("WAYLAND_DISPLAY=") + socket,
       QStringLiteral("XDG_RUNTIME_DIR=") + runtime.path()},
      folder.filePath(QStringLiteral("stderr.txt"))));
  ASSERT_TRUE(screen_becomes("wayland-title", shows_title, 30s))
      << "the title never filled weston's screen (is qt6-wayland installed?)";
  // Keys go to the X window under the pointer: weston's.
  ASSERT_TRUE(x.xdotool(xdotool, {QStringLiteral("mousemove"), QStringLiteral("%1").arg(512),
                                  QStringLiteral("%1").arg(384)}));

  // The screen once it has stood still for a moment: a box fully drawn, or
  // the world stopped.
  auto still = [&] {
    QImage last = x.screenshot();
    for (int tries = 0; tries < 40; ++tries) {
      sleep_a_little();
      QImage now = x.screenshot();
      if (now == last) break;
      last = std::move(now);
    }
    return last;
  };
  // A key whose box changes the screen, and the box ready for the next key.
  auto key_opening_a_box = [&](const QString& key) {
    const QImage before = still();
    if (!x.key(xdotool, key) || !wait_until([&] { return x.screenshot() != before; }, 10s))
      return false;
    still();
    return true;
  };

  // Enter asks; Enter says Yes.
  ASSERT_TRUE(key_opening_a_box(QStringLiteral("Return"))) << "Enter asked nothing";
  ASSERT_TRUE(x.key(xdotool, QStringLiteral("Return")));
  ASSERT_TRUE(screen_becomes("wayland-level1", shows_level, 20s));

  // A step to the left: the player's start (14, 3) is left empty behind him.
  const QRect start_cell(14 * 30 + 3, 30 + 3 * 30 + 3, 24, 24);
  auto empty_start = [&](const QImage& s) {
    return count(s, start_cell, [](QColor c) { return !black(c); }) == 0;
  };
  ASSERT_FALSE(empty_start(x.screenshot()));
  ASSERT_TRUE(x.key(xdotool, QStringLiteral("Left")));
  ASSERT_TRUE(screen_becomes("wayland-step", empty_start, 10s)) << "Left moved nothing";

  // With the world stopped, Esc asks and Enter says Yes.
  ASSERT_TRUE(x.key(xdotool, QStringLiteral("Pause")));
  ASSERT_TRUE(key_opening_a_box(QStringLiteral("Escape"))) << "Esc asked nothing";
  ASSERT_TRUE(x.key(xdotool, QStringLiteral("Return")));
  const std::optional<int> status = game.wait_for_exit(15s);
  ASSERT_TRUE(status.has_value()) << "the game did not end after Yes to the quit question";
  EXPECT_EQ(*status, 0);
}

// ---- Held keys and quick taps, counted in cells dug ------------------------

// A screen as large as the board below the panel: the board never moves, so
// every cell has one place on the screen.
constexpr QSize whole_board_screen{1800, 1230};
constexpr int cell = 30;
constexpr int walk_row = 1;
constexpr int board_top = 30;  // below the status panel

// Level 1 of the player's own set: a long row of earth to walk along from
// the left, and a diamond walled in out of reach so the level goes on.
QImage walking_level() {
  QImage level(60, 40, QImage::Format_RGB32);
  level.fill(QColor(255, 0, 0));                                                     // wall
  for (int x = 1; x < 59; ++x) level.setPixelColor(x, walk_row, QColor(128, 0, 0));  // earth
  level.setPixelColor(1, walk_row, QColor(0, 255, 0));                               // the player
  level.setPixelColor(30, 20, QColor(0, 0, 255));                                    // a diamond
  return level;
}

// How many cells of the walking row the player has dug behind himself: they
// are black now, where earth was.
int cells_dug(const QImage& shot) {
  int dug = 0;
  for (int column = 1; column < 59; ++column) {
    const QRect square(column * cell + 5, board_top + walk_row * cell + 5, cell - 10, cell - 10);
    if (count(shot, square, [](QColor c) { return !black(c); }) == 0) ++dug;
  }
  return dug;
}

class HeldKeysOnScreen : public GameOnScreen {
 protected:
  void SetUp() override {
    QString error;
    ASSERT_TRUE(x.start(QStringLiteral(DELVARO_XVFB), whole_board_screen, error))
        << error.toStdString();
    ASSERT_TRUE(QFileInfo(xdotool).isExecutable())
        << "xdotool is not installed (Debian package xdotool)";
    ASSERT_TRUE(folder.isValid());
    game_path = folder.filePath(QStringLiteral("delvaro"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(DELVARO_GAME), game_path));
    ASSERT_TRUE(walking_level().save(folder.filePath(QStringLiteral("level1.bmp")), "BMP"));
    // A runtime folder of its own holds no sound server's socket: the game
    // plays where there is no sound, as on a machine without any.
    ASSERT_TRUE(runtime.isValid());
    ASSERT_TRUE(
        game.start(game_path, {},
                   {QStringLiteral("DISPLAY=") + x.display(), QStringLiteral("QT_QPA_PLATFORM=xcb"),
                    QStringLiteral("XDG_RUNTIME_DIR=") + runtime.path()},
                   error_file()));
    ASSERT_TRUE(screen_becomes("title", shows_title, 30s));
  }

  QString error_file() const { return folder.filePath(QStringLiteral("stderr.txt")); }
  QStringList error_lines() const {
    QFile file(error_file());
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromLocal8Bit(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
  }

  QTemporaryDir runtime;

  // A new game of the own level set: Enter, Yes, and Yes to the set.
  void start_walk() {
    ASSERT_TRUE(x.key(xdotool, QStringLiteral("Return")));
    ASSERT_TRUE(boxes_open(1));
    ASSERT_TRUE(x.key(xdotool, QStringLiteral("Return")));
    ASSERT_TRUE(boxes_open(1)) << "the own level set was not offered";
    ASSERT_TRUE(x.key(xdotool, QStringLiteral("Return")));
    ASSERT_TRUE(boxes_open(0));
    ASSERT_TRUE(screen_becomes(
        "walk", [](const QImage& shot) { return cells_dug(shot) == 0; }, 20s));
  }

  // The cells dug once the screen has stood still for a while.
  int cells_dug_at_rest() {
    int last = -1;
    for (int same = 0; same < 3;) {
      sleep_for(200ms);
      last_shot = x.screenshot();
      const int now = cells_dug(last_shot);
      same = now == last ? same + 1 : 0;
      last = now;
    }
    return last;
  }

  static void sleep_for(std::chrono::milliseconds t) {
    struct timespec pause {
      static_cast<time_t>(t.count() / 1000), static_cast<long>(t.count() % 1000) * 1'000'000
    };
    nanosleep(&pause, nullptr);
  }

  int hold_right(std::chrono::milliseconds t) {
    EXPECT_TRUE(x.xdotool(xdotool, {QStringLiteral("keydown"), QStringLiteral("Right")}));
    sleep_for(t);
    EXPECT_TRUE(x.xdotool(xdotool, {QStringLiteral("keyup"), QStringLiteral("Right")}));
    return cells_dug_at_rest();
  }
};

TEST_F(HeldKeysOnScreen, AHeldArrowStepsOnThePressAndOncePerTickAfter) {
  // Held for 0.8 s, the desktop's own repeat would not even have begun
  // its steady pace; the world's 150 ms tick has come five times.
  start_walk();
  const int short_hold = hold_right(800ms);
  EXPECT_GE(short_hold, 5);
  EXPECT_LE(short_hold, 7);
  start_walk();
  const int long_hold = hold_right(3000ms);
  EXPECT_GE(long_hold, 20);
  EXPECT_LE(long_hold, 22);
  std::cerr << "cells: " << short_hold << " in 0.8 s, " << long_hold << " in 3 s\n";
}

TEST_F(HeldKeysOnScreen, TwoQuickTapsMoveTwoCells) {
  start_walk();
  ASSERT_TRUE(
      x.xdotool(xdotool, {QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("40"),
                          QStringLiteral("Right"), QStringLiteral("Right")}));
  EXPECT_EQ(cells_dug_at_rest(), 2);
  // Without sound the game plays on, and says so in one line at most. M
  // for silence is the window's own key and changes nothing on the board.
  ASSERT_TRUE(x.key(xdotool, QStringLiteral("m")));
  EXPECT_EQ(cells_dug_at_rest(), 2);
  EXPECT_TRUE(game.running());
  const QStringList said = error_lines();
  EXPECT_LE(said.size(), 1) << said.join(u'\n').toStdString();
}

}  // namespace
}  // namespace delvaro::e2e
