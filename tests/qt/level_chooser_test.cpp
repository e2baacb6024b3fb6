// The level chooser on the offscreen screen: L on the title opens it, it
// lists the levels with what the progress file says of them, Enter begins
// a game at a level reached, W and T watch one, Esc goes back.

#include "qt/level_chooser.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <set>

#include "platform/plain_file.h"
#include "qt/game_view.h"
#include "qt/qt_host.h"
#include "qt/tape_keeper.h"
#include "qt/watch_window.h"
#include "support/board_map.h"

namespace delvaro {
namespace {

// A host whose game folder is a folder of the test's own.
class FolderHost : public QtHost {
 public:
  explicit FolderHost(QString folder) : folder_(std::move(folder)) {}
  QString game_folder() const override { return folder_; }

 private:
  QString folder_;
};

const std::vector<std::string> own_level = {
    "#####",  //
    "#P*.#",  //
    "#####",
};

// The game as main() puts it together, in a folder with a progress file.
struct Game {
  explicit Game(const QByteArray& progress, bool with_own_level = false) {
    EXPECT_TRUE(replace_plain_file(dir.filePath(QStringLiteral("progress.txt")), progress));
    if (with_own_level) {
      EXPECT_TRUE(testing::picture_of_map(own_level).save(dir.filePath("level1.bmp"), "BMP"));
    }
    host = std::make_unique<FolderHost>(dir.path() + u'/');
    form = std::make_unique<TForm1>(*host);
    form->FormCreate();
    view = std::make_unique<GameView>(*form, *host);
    tapes = std::make_unique<TapeKeeper>(*form, *host, *view);
    chooser = std::make_unique<LevelChooser>(*form, *view, *tapes, nullptr);
    view->show();
    settle();
  }
  ~Game() {
    chooser.reset();
    tapes.reset();
    view.reset();
  }
  static void settle() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
  }
  void key(int qt_key) {
    if (chooser->isVisible())
      chooser->press(qt_key);
    else
      view->press_key(qt_key, Qt::NoModifier);
    settle();
  }
  void select(int index) {
    while (chooser->selected() < index) key(Qt::Key_Down);
    while (chooser->selected() > index) key(Qt::Key_Up);
  }

  QTemporaryDir dir;
  std::unique_ptr<FolderHost> host;
  std::unique_ptr<TForm1> form;
  std::unique_ptr<GameView> view;
  std::unique_ptr<TapeKeeper> tapes;
  std::unique_ptr<LevelChooser> chooser;
};

QByteArray sha_of(const QString& path) {
  return QCryptographicHash::hash(*read_plain_file(path, 1 << 20), QCryptographicHash::Sha256)
      .toHex();
}

const QByteArray progress_head = "# Delvaro progress, format 1\n";
const QByteArray two_reached =
    progress_head + "reached 1\nreached 2\nbest 1 412 2 1 20270102-220501-level1.tape\n";

TEST(LevelChooser, ListsEveryLevelWithItsNameAndWhatWasReached) {
  Game game(two_reached, true);
  game.key(Qt::Key_L);
  ASSERT_TRUE(game.chooser->isVisible());
  const std::vector<ChooserEntry>& entries = game.chooser->entries();
  ASSERT_EQ(entries.size(), 21u);  // twenty built in, one of the player's own
  std::set<QString> names;
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(entries[i].level, sim::TapeLevel::built_in(i + 1));
    EXPECT_FALSE(entries[i].name.isEmpty()) << i + 1;
    names.insert(entries[i].name);
    EXPECT_EQ(entries[i].reached, i < 2) << i + 1;
  }
  EXPECT_EQ(names.size(), 20u) << "two levels with one name";
  EXPECT_EQ(entries[0].best, (sim::Par{412, 2, 1, "20270102-220501-level1.tape"}));
  EXPECT_FALSE(entries[1].best);
  const sim::TapeLevel own{1, QStringLiteral("level1.bmp"),
                           sha_of(game.dir.filePath("level1.bmp"))};
  EXPECT_EQ(entries[20].level, own);
  EXPECT_FALSE(entries[20].reached);

  // The row chosen stands out; moving the choice moves it.
  auto highlighted_rows = [&] {
    const QImage shot = game.chooser->grab().toImage();
    std::set<int> rows;
    for (int y = 0; y < shot.height(); ++y)
      if (shot.pixelColor(5 + 20, y) == QColor(22, 30, 92)) rows.insert(y);
    return rows;
  };
  const std::set<int> first = highlighted_rows();
  EXPECT_FALSE(first.empty());
  game.key(Qt::Key_Down);
  EXPECT_EQ(game.chooser->selected(), 1);
  const std::set<int> second = highlighted_rows();
  EXPECT_FALSE(second.empty());
  EXPECT_GT(*second.begin(), *first.begin());
}

TEST(LevelChooser, EnterBeginsANewGameOnlyAtALevelReached) {
  Game game(two_reached);
  game.key(Qt::Key_L);
  game.select(2);  // level 3, not reached
  game.key(Qt::Key_Return);
  EXPECT_TRUE(game.chooser->isVisible());
  EXPECT_EQ(game.form->level_number, 0);

  game.select(1);
  game.key(Qt::Key_Return);
  EXPECT_FALSE(game.chooser->isVisible());
  EXPECT_EQ(game.form->level_number, 2);
  EXPECT_EQ(game.form->halted, 0);
  EXPECT_EQ(TForm1::counter(game.form->Label4), 3);
  EXPECT_EQ(TForm1::counter(game.form->Label14), 5);
  EXPECT_FALSE(game.form->image2.visible);
  EXPECT_TRUE(game.form->Panel1.visible);
  // The title has gone: L opens nothing now.
  game.key(Qt::Key_L);
  EXPECT_FALSE(game.chooser->isVisible());
}

TEST(LevelChooser, PlayReachesALevelAndTheChooserShowsIt) {
  Game game(progress_head);
  game.key(Qt::Key_L);
  EXPECT_FALSE(game.chooser->entries()[0].reached);
  game.key(Qt::Key_Escape);
  EXPECT_FALSE(game.chooser->isVisible());
  EXPECT_TRUE(game.form->image2.visible) << "Esc left the title";
  // A level is reached once it is played, whichever way it was begun.
  game.form->begin_game(1, TForm1::new_game_lives, TForm1::new_game_bombs);
  game.view->tick();
  EXPECT_TRUE(game.tapes->progress().progress().reached(sim::TapeLevel::built_in(1)));
  const std::optional<QByteArray> kept =
      read_plain_file(game.dir.filePath(QStringLiteral("progress.txt")), 1 << 16);
  EXPECT_EQ(kept, progress_head + "reached 1\n");
}

TEST(LevelChooser, WatchPlaysTheSolutionOfALevelReachedAndEscComesBack) {
  Game game(two_reached);
  game.key(Qt::Key_L);
  game.select(2);
  game.key(Qt::Key_W);
  EXPECT_EQ(game.chooser->watch(), nullptr) << "a level not reached was watched";
  game.key(Qt::Key_T);
  EXPECT_EQ(game.chooser->watch(), nullptr);

  game.select(1);
  game.key(Qt::Key_T);  // no tape of level 2 yet
  EXPECT_EQ(game.chooser->watch(), nullptr);
  game.key(Qt::Key_W);
  Watch* watch = game.chooser->watch();
  ASSERT_NE(watch, nullptr);
  EXPECT_EQ(watch->form().level_number, 2);
  EXPECT_TRUE(watch->view().isVisible());
  // The watcher's keys never reach the watched game; Space pauses it and
  // Right plays one tick.
  watch->view().press_key(Qt::Key_Space, Qt::NoModifier);
  EXPECT_TRUE(watch->paused());
  const int ticks = watch->ticks();
  watch->view().press_key(Qt::Key_Right, Qt::NoModifier);
  EXPECT_EQ(watch->ticks(), ticks + 1);
  // The panel says what is watched, of which level, and the tick.
  EXPECT_EQ(watch->view().banner(),
            QStringLiteral("Solution: Level 2, tick %1, x1, paused").arg(ticks + 1));
  watch->view().press_key(Qt::Key_Plus, Qt::NoModifier);
  EXPECT_EQ(watch->speed(), 2);
  // The banner is painted on the panel, left of the level caption.
  const QImage shot = watch->view().grab(watch->view().banner_area()).toImage();
  int lit = 0;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x) lit += shot.pixelColor(x, y) != Qt::black;
  EXPECT_GT(lit, 50);
  watch->view().press_key(Qt::Key_Escape, Qt::NoModifier);
  Game::settle();
  EXPECT_EQ(game.chooser->watch(), nullptr);
  EXPECT_TRUE(game.chooser->isVisible());
  // Nothing watched is kept: no tape, no level reached.
  EXPECT_FALSE(QDir(game.dir.filePath(QStringLiteral("tapes"))).exists());
  EXPECT_FALSE(game.tapes->progress().progress().reached(sim::TapeLevel::built_in(3)));
}

}  // namespace
}  // namespace delvaro
