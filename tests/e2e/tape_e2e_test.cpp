// Tapes made in the real window: level 1 played with held keys and taps
// until a life is lost, and the tape written then played headless from the
// same level start, which must come to the very board the window showed.

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <iostream>

#include "platform/headless_host.h"
#include "platform/plain_file.h"
#include "saves/save_dialog.h"
#include "sim/built_in_levels.h"
#include "sim/tape.h"
#include "sim/tape_play.h"
#include "x_session.h"

namespace delvaro::e2e {
namespace {

using namespace std::chrono_literals;

const QString xdotool = QStringLiteral(DELVARO_XDOTOOL);
const QString title = QStringLiteral("Delvaro");
// As large as the board below the panel: the board never moves.
constexpr QSize screen{1800, 1230};

void sleep_for(std::chrono::milliseconds t) {
  struct timespec pause {
    static_cast<time_t>(t.count() / 1000), static_cast<long>(t.count() % 1000) * 1'000'000
  };
  nanosleep(&pause, nullptr);
}

// The five counters' places on the panel (the screen's width decides the
// right-hand ones).
std::vector<QRect> counter_areas() {
  const int w = screen.width();
  return {QRect(40, 7, 30, 13), QRect(100, 7, 30, 13), QRect(w - 157, 7, 30, 13),
          QRect(w - 97, 7, 30, 13), QRect(w - 37, 7, 33, 13)};
}

std::vector<int> counters_of(const TForm1& form) {
  return {TForm1::counter(form.Label4), TForm1::counter(form.Label14), TForm1::counter(form.Label2),
          TForm1::counter(form.Label10), TForm1::counter(form.Label11)};
}

// What the headless game showed when the box that ended its level came.
struct Seen {
  QImage board;
  QPoint board_at;
  std::vector<int> counters;
  QPoint player;
  bool taken = false;
};

class TapesOnScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    QString error;
    ASSERT_TRUE(x.start(QStringLiteral(DELVARO_XVFB), screen, error)) << error.toStdString();
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(runtime.isValid());
    game_path = folder.filePath(QStringLiteral("delvaro"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(DELVARO_GAME), game_path));
  }
  void TearDown() override {
    if (HasFailure() && !last_shot.isNull()) {
      const QString name = QDir::current().filePath(QStringLiteral("e2e_tape_failure.png"));
      last_shot.save(name);
      std::cerr << "last screenshot: " << name.toStdString() << "\n";
    }
  }

  void start_game(const QStringList& arguments = {}) {
    // A runtime folder of its own: no sound server, the game plays silent.
    ASSERT_TRUE(
        game.start(game_path, arguments,
                   {QStringLiteral("DISPLAY=") + x.display(), QStringLiteral("QT_QPA_PLATFORM=xcb"),
                    QStringLiteral("XDG_RUNTIME_DIR=") + runtime.path()},
                   folder.filePath(QStringLiteral("stderr.txt"))));
  }
  bool boxes_open(int n) {
    return wait_until([&] { return x.windows_named(xdotool, title) == 1 + n; }, 10s);
  }
  bool key(const char* keysym) { return x.key(xdotool, QString::fromLatin1(keysym)); }
  bool xdo(const QStringList& arguments) { return x.xdotool(xdotool, arguments); }
  // A screenshot once `area` of the screen has stood still a while (three
  // shots alike, 200 ms apart), or nothing if it never does within 10 s.
  std::optional<QImage> still(const QRect& area) {
    QImage last;
    int alike = 0;
    const bool settled = wait_until(
        [&] {
          sleep_for(150ms);
          last_shot = x.screenshot();
          const QImage now = last_shot.copy(area);
          alike = now == last ? alike + 1 : 0;
          last = now;
          return alike >= 2;
        },
        10s);
    return settled ? std::optional<QImage>(last_shot) : std::nullopt;
  }
  // Waits for the title picture: the window drawn and standing still.
  void wait_for_title() {
    ASSERT_TRUE(boxes_open(0)) << "the game window never came";
    ASSERT_TRUE(still(QRect(QPoint(0, 0), screen))) << "the title never stood still";
  }
  QStringList tapes() const {
    return QDir(folder.filePath(QStringLiteral("tapes")))
        .entryList({QStringLiteral("*.tape")}, QDir::Files, QDir::Name);
  }

  XSession x;
  QTemporaryDir folder, runtime;
  QString game_path;
  Child game;
  QImage last_shot;
};

TEST_F(TapesOnScreen, TapeOfALifeLostComesHeadlessToTheBoardTheWindowShowed) {
  start_game();
  wait_for_title();
  ASSERT_TRUE(key("Return"));
  ASSERT_TRUE(boxes_open(1));
  ASSERT_TRUE(key("Return"));
  ASSERT_TRUE(boxes_open(0));
  // The panel of the level begun: its counters as they start.
  const std::optional<QImage> panel = still(QRect(0, 0, screen.width(), 30));
  ASSERT_TRUE(panel);
  const QImage start = *panel;

  // East along row 3 (held), two quick taps down into the yellow patrol's
  // shaft, then down (held) until it is met.
  ASSERT_TRUE(xdo({QStringLiteral("keydown"), QStringLiteral("Right")}));
  sleep_for(1500ms);
  ASSERT_TRUE(xdo({QStringLiteral("keyup"), QStringLiteral("Right")}));
  ASSERT_TRUE(xdo({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("40"),
                   QStringLiteral("Down"), QStringLiteral("Down")}));
  ASSERT_TRUE(xdo({QStringLiteral("keydown"), QStringLiteral("Down")}));
  const bool met = boxes_open(1);
  ASSERT_TRUE(xdo({QStringLiteral("keyup"), QStringLiteral("Down")}));
  ASSERT_TRUE(met) << "the walk down the shaft lost no life";
  sleep_for(300ms);
  last_shot = x.screenshot();
  std::vector<QRect> boxes = x.window_areas(xdotool, title);
  std::erase_if(boxes, [](const QRect& r) { return r.size() == screen; });
  ASSERT_EQ(boxes.size(), 1u);
  ASSERT_TRUE(key("Return"));  // OK: the level starts again, and the tape is written
  ASSERT_TRUE(wait_until([&] { return !tapes().isEmpty(); }, 10s)) << "no tape was written";
  const QString path = QDir(folder.filePath(QStringLiteral("tapes"))).filePath(tapes().first());

  const sim::TapeCheck check = sim::check_tape(path, {folder.path()});
  EXPECT_TRUE(check.passed) << check.message.toStdString();
  const std::optional<QByteArray> bytes = read_plain_file(path, sim::tape_max_bytes);
  ASSERT_TRUE(bytes);
  const sim::ReadTape read = sim::read_tape(*bytes);
  ASSERT_TRUE(read.tape) << read.error.toStdString();
  EXPECT_EQ(read.tape->header.outcome, sim::Outcome::life_lost);
  EXPECT_EQ(read.tape->header.level, sim::TapeLevel::built_in(1));
  std::cerr << "tape: " << read.tape->header.outcome_tick << " ticks, "
            << read.tape->commands.size() << " commands, " << bytes->size() << " bytes\n";

  // The same level start, headless, and the board when the box came.
  HeadlessHost host(screen, folder.path() + u'/');
  TForm1 form(host);
  form.FormCreate();
  TForm2 dialog(form);
  Seen seen;
  host.on_box = [&](const HeadlessHost::Box& box) {
    if (seen.taken || box.kind != HeadlessHost::Box::information) return;
    seen = {form.Image1.image.copy(), QPoint(form.Image1.left, form.Image1.top), counters_of(form),
            QPoint(form.player_x, form.player_y), true};
  };
  sim::begin_tape_level(form, read.tape->header);
  const std::vector<int> at_start = counters_of(form);
  const QPoint player_start(form.player_x, form.player_y);
  sim::TapePlayer player(form, read.tape->commands, [&](bool yes) { host.queue_answer(yes); });
  player.play_to_end();
  ASSERT_TRUE(seen.taken);
  EXPECT_NE(seen.player, player_start) << "the player never moved";

  // Every cell the box leaves in view is the headless board's, pixel for
  // pixel: the player's cell, the dug tunnel, the enemies where they were.
  int compared = 0, differing = 0;
  for (int column = 0; column < columns; ++column)
    for (int row = 0; row < rows; ++row) {
      const QRect on_board(column * cell_size, row * cell_size, cell_size, cell_size);
      const QRect on_screen = on_board.translated(seen.board_at);
      if (!QRect(QPoint(0, 30), screen).contains(on_screen) || on_screen.intersects(boxes[0]))
        continue;
      ++compared;
      const QImage want = seen.board.copy(on_board).convertToFormat(QImage::Format_RGB32);
      const QImage got = last_shot.copy(on_screen).convertToFormat(QImage::Format_RGB32);
      if (want != got) {
        ++differing;
        ADD_FAILURE() << "cell " << column << "," << row << " differs";
      }
    }
  EXPECT_GT(compared, columns * rows / 2);
  EXPECT_EQ(differing, 0);
  const QRect player_cell =
      QRect(seen.player, QSize(cell_size, cell_size)).translated(seen.board_at);
  EXPECT_FALSE(player_cell.intersects(boxes[0]));

  // Each counter shows what it showed at the start exactly when the
  // headless game has the same number there; lives went down by one.
  EXPECT_EQ(seen.counters[0], at_start[0] - 1);
  const std::vector<QRect> areas = counter_areas();
  for (std::size_t i = 0; i < areas.size(); ++i) {
    SCOPED_TRACE(i);
    const bool same_pixels = start.copy(areas[i]) == last_shot.copy(areas[i]);
    EXPECT_EQ(same_pixels, seen.counters[i] == at_start[i]);
  }
}

TEST_F(TapesOnScreen, TapeOfAWonLevelPassesTheReplayUntilItsPictureChanges) {
  // The player's own level 1: a diamond beside the player, won in a step.
  QImage level(columns, rows, QImage::Format_RGB32);
  level.fill(QColor(255, 0, 0));
  level.setPixelColor(1, 1, QColor(0, 255, 0));
  level.setPixelColor(2, 1, QColor(0, 0, 255));
  const QString picture = folder.filePath(QStringLiteral("level1.bmp"));
  ASSERT_TRUE(level.save(picture, "BMP"));
  start_game();
  wait_for_title();
  for (int answer = 0; answer < 2; ++answer) {  // a new game, of the own set
    ASSERT_TRUE(key("Return"));
    ASSERT_TRUE(boxes_open(1));
  }
  ASSERT_TRUE(key("Return"));
  ASSERT_TRUE(boxes_open(0));
  sleep_for(300ms);
  ASSERT_TRUE(key("Right"));
  ASSERT_TRUE(boxes_open(1)) << "the level was not won";
  ASSERT_TRUE(key("Return"));
  ASSERT_TRUE(wait_until([&] { return !tapes().isEmpty(); }, 10s)) << "no tape was written";
  const QString path = QDir(folder.filePath(QStringLiteral("tapes"))).filePath(tapes().first());

  auto replay = [&](QString& said) {
    Child tool;
    const QString out = folder.filePath(QStringLiteral("replay.txt"));
    EXPECT_TRUE(
        tool.start(QStringLiteral(DELVARO_REPLAY), {QStringLiteral("--tape"), path}, {}, out));
    const std::optional<int> status = tool.wait_for_exit(30s);
    QFile file(out);
    said = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    return status.value_or(-1);
  };
  QString said;
  EXPECT_EQ(replay(said), 0) << said.toStdString();
  const QByteArray hash =
      QCryptographicHash::hash(*read_plain_file(picture, 1 << 20), QCryptographicHash::Sha256)
          .toHex();
  level.setPixelColor(3, 1, QColor(0, 0, 255));
  ASSERT_TRUE(level.save(picture, "BMP"));
  EXPECT_EQ(replay(said), 1);
  EXPECT_TRUE(said.contains(QStringLiteral("has changed"))) << said.toStdString();
  EXPECT_TRUE(said.contains(QString::fromLatin1(hash))) << said.toStdString();
}

// ---- Watching -------------------------------------------------------------

const QString level2_solution =
    QStringLiteral(DELVARO_SOURCE_DIR "/assets/levels/level2.solution.txt");

TEST_F(TapesOnScreen, WatchingASolutionAtTopSpeedEndsInItsCompletionBox) {
  start_game({QStringLiteral("--watch"), level2_solution});
  ASSERT_TRUE(boxes_open(0)) << "the watching window never came";
  ASSERT_TRUE(still(QRect(0, 0, 130, 30))) << "the panel never showed";
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(key("plus"));  // x8
  // 238 ticks: about 4 s at x8, 36 s at the game's own pace.
  ASSERT_TRUE(wait_until([&] { return x.windows_named(xdotool, title) == 2; }, 15s))
      << "no completion box";
  last_shot = x.screenshot();
  ASSERT_TRUE(key("Return"));
  ASSERT_TRUE(boxes_open(0));
  ASSERT_TRUE(key("Escape"));
  const std::optional<int> status = game.wait_for_exit(10s);
  ASSERT_TRUE(status.has_value()) << "Esc did not end the watching";
  EXPECT_EQ(*status, 0);
  EXPECT_TRUE(tapes().isEmpty()) << "watching recorded a tape";
}

TEST_F(TapesOnScreen, WatchingPausesAndStepsOneTickOfTheSolutionAtATime) {
  start_game({QStringLiteral("--watch"), level2_solution});
  ASSERT_TRUE(boxes_open(0));
  ASSERT_TRUE(still(QRect(0, 0, 130, 30))) << "the panel never showed";
  sleep_for(1000ms);
  ASSERT_TRUE(key("space"));
  const QRect board_area(QPoint(0, 30), QSize(screen.width(), screen.height() - 30));
  const std::optional<QImage> paused = still(board_area);
  ASSERT_TRUE(paused) << "the world never stood still after Space";
  const QImage before = paused->copy(board_area);
  sleep_for(600ms);
  EXPECT_EQ(x.screenshot().copy(board_area), before) << "the world moved while paused";
  ASSERT_TRUE(key("Right"));
  ASSERT_TRUE(wait_until([&] { return x.screenshot().copy(board_area) != before; }, 10s))
      << "Right played no tick";
  const std::optional<QImage> stepped_shot = still(board_area);
  ASSERT_TRUE(stepped_shot) << "the world went on after one tick";
  const QImage after = stepped_shot->copy(board_area);

  // Headless, the same solution from the same start: some tick shows what
  // the window showed before the step, and the next one what it showed
  // after it.
  const std::optional<QByteArray> bytes = read_plain_file(level2_solution, 1 << 20);
  ASSERT_TRUE(bytes);
  const sim::ReadTape read = sim::read_watchable(*bytes, level2_solution);
  ASSERT_TRUE(read.tape) << read.error.toStdString();
  HeadlessHost host(screen, folder.path() + u'/');
  TForm1 form(host);
  form.FormCreate();
  sim::begin_tape_level(form, read.tape->header);
  sim::TapePlayer player(form, read.tape->commands, [&](bool yes) { host.queue_answer(yes); });
  auto board = [&] {
    return form.Image1.image
        .copy(QRect(QPoint(-form.Image1.left, 30 - form.Image1.top), board_area.size()))
        .convertToFormat(QImage::Format_RGB32);
  };
  const QImage want_before = before.convertToFormat(QImage::Format_RGB32);
  const QImage want_after = after.convertToFormat(QImage::Format_RGB32);
  bool stepped = false;
  do {
    if (board() == want_before && player.play_one_tick() && board() == want_after) stepped = true;
  } while (!stepped && player.play_one_tick());
  EXPECT_TRUE(stepped) << "no tick of the solution and the one after it show those boards";

  ASSERT_TRUE(key("Escape"));
  const std::optional<int> status = game.wait_for_exit(10s);
  ASSERT_TRUE(status.has_value()) << "Esc did not end the watching";
  EXPECT_EQ(*status, 0);
}

}  // namespace
}  // namespace delvaro::e2e
