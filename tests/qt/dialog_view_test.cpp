/*
 * Tests the window for loading and saving games by opening it the way a player does, with F3 or F4
 * sent to the form's key handler. The host's dialog hook queues the test's actions and then enters
 * the modal loop, which runs them against the real widgets. The key handler returns once the
 * window has closed, so checks inside the player function see the open window and checks after the
 * call see its effect on the game.
 */
#include "qt/dialog_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

#include "saves/save_dialog.h"
#include "saves/save_file.h"
#include "support/board_map.h"

namespace delvaro {
namespace {

using testing::board_map;
using testing::build_board;

// sendEvent delivers straight to the widget and returns when it has been handled, so neither
// keyboard focus nor a turn of the event loop is needed.
void press(QWidget* widget, int key, const QString& typed = QString()) {
  QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, typed);
  QApplication::sendEvent(widget, &down);
  QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, typed);
  QApplication::sendEvent(widget, &up);
}

// The key code is 0 because a line edit inserts the text an event carries, not its key.
void type(QWidget* widget, const QString& typed) {
  for (const QChar c : typed) press(widget, 0, QString(c));
}

// A game in play whose dialog is shown by the real Qt view; `player` acts
// on the view once its modal loop runs.
struct ShownDialog {
  // Members are destroyed in reverse order: the dialog goes before the form it was built on, the
  // form before its host, and the folder with the saved files last.
  QTemporaryDir folder;
  std::unique_ptr<HeadlessHost> host;
  std::unique_ptr<TForm1> form;
  std::unique_ptr<TForm2> dialog;
  std::function<void(DialogView&)> player;
  int shown = 0;

  ShownDialog() {
    host = std::make_unique<HeadlessHost>(QSize(1024, 768), folder.path());
    form = std::make_unique<TForm1>(*host);
    dialog = std::make_unique<TForm2>(*form);
    QDir(folder.path()).mkdir("save");
    build_board(*form, {"#####", "#P.*#", "#####"});
    form->Panel1.visible = true;
    host->on_dialog = [this](TForm2& d) {
      ++shown;
      // Must be queued before exec_save_dialog, which blocks until the window closes. The timer
      // fires from inside that modal loop, when the view is the active modal widget. A failed
      // ASSERT in the player leaves just the player, so the cancelling below still happens.
      QTimer::singleShot(0, [this] {
        auto* view = dynamic_cast<DialogView*>(QApplication::activeModalWidget());
        ASSERT_NE(view, nullptr);
        if (player) player(*view);
        // Whatever the player left open is cancelled, so no test can hang.
        if (dialog->open) view->cancel_button()->click();
      });
      exec_save_dialog(d, nullptr);
    };
  }
  // Needs the save folder made by the constructor. A failed ASSERT ends this helper, not the test
  // that called it.
  void put(const QString& name, const QByteArray& bytes) {
    QFile file(folder.filePath("save/" + name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
};

TEST(DialogView, LoadModeListsTheSavedGamesAndEnterLoadsTheFirst) {
  ShownDialog game;
  TForm1& form = *game.form;
  {
    // A second game supplies the file, with a smaller board and level 7, so that a successful load
    // shows in the first game.
    testing::TestGame other;
    build_board(*other.form, {"####", "#PY#", "####"}, {"6"});
    other.form->level_number = 7;
    game.put("b.dvs", saved_game_bytes(saved_game_lines(*other.form)));
  }
  // An empty file is enough here, since it is listed but not loaded. The capital C checks that
  // order ignores case: by character code "C.dvs" would come before "b.dvs". The text file must
  // not be listed at all.
  game.put("C.dvs", "");
  game.put("readme.txt", "");

  game.player = [&](DialogView& view) {
    EXPECT_EQ(view.windowTitle(), "Loading");
    EXPECT_FALSE(view.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(view.windowFlags() & Qt::WindowSystemMenuHint);
    EXPECT_EQ(view.size(), QSize(170, 205));
    EXPECT_EQ(view.frameGeometry().center(), QApplication::primaryScreen()->geometry().center());
    EXPECT_TRUE(view.isModal());
    EXPECT_FALSE(view.name_box()->isVisible());
    ASSERT_EQ(view.file_list()->count(), 2);
    EXPECT_EQ(view.file_list()->item(0)->text(), "b.dvs");
    EXPECT_EQ(view.file_list()->item(1)->text(), "C.dvs");
    EXPECT_EQ(view.file_list()->currentRow(), 0);
    EXPECT_TRUE(view.file_list()->item(0)->isSelected());
    EXPECT_EQ(view.default_button()->text(), "Load");
    EXPECT_TRUE(view.default_button()->isEnabled());
    EXPECT_EQ(view.cancel_button()->text(), "Cancel");
    EXPECT_TRUE(game.host->cursor_visible);
    // Return goes to the list, not the button, and must still load the selected row, b.dvs.
    press(view.file_list(), Qt::Key_Return);
  };
  // Blocks until the player function has closed the window.
  form.FormKeyDown(key_f4, {});

  EXPECT_EQ(game.shown, 1);
  EXPECT_FALSE(game.dialog->open);
  EXPECT_EQ(board_map(form, 4, 3), (std::vector<std::string>{"####", "#PY#", "####"}));
  EXPECT_EQ(form.level_number, 7);
  // The Y stands in column 2, row 1 of the loaded map, which with cells of 30 pixels is (60, 30).
  EXPECT_EQ(form.yellow_table.direction[form.yellow_table.find({60, 30})], heading_right);
  // A running timer and a hidden cursor show that play went on after the load.
  EXPECT_TRUE(form.Timer1.enabled());
  EXPECT_FALSE(game.host->cursor_visible);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(DialogView, SaveModeTakesATypedOrChosenNameAndEscCancels) {
  ShownDialog game;
  TForm1& form = *game.form;
  game.put("Old.dvs", "");

  game.player = [&](DialogView& view) {
    EXPECT_EQ(view.windowTitle(), "Saving");
    EXPECT_TRUE(view.name_box()->isVisible());
    // Nothing is chosen at first and the name is empty, so there is nothing to save under until a
    // name is typed.
    EXPECT_EQ(view.file_list()->currentRow(), -1);
    EXPECT_FALSE(view.default_button()->isEnabled());
    type(view.name_box(), "Game");
    EXPECT_TRUE(view.default_button()->isEnabled());
    press(view.name_box(), Qt::Key_Return);
  };
  form.FormKeyDown(key_f3, {});
  EXPECT_TRUE(QFileInfo::exists(game.folder.filePath("save/Game.dvs")));
  EXPECT_TRUE(game.host->box_texts().isEmpty());

  // Clicking an entry puts its name in the box; the list follows the
  // folder as it is at the next opening.
  game.player = [&](DialogView& view) {
    // The first save added Game.dvs, which sorts before Old.dvs, so row 1 is Old.dvs.
    ASSERT_EQ(view.file_list()->count(), 2);
    view.file_list()->setCurrentRow(1);
    EXPECT_EQ(view.name_box()->text(), "Old.dvs");
    // The name has to reach the form's own field as well as the widget.
    EXPECT_EQ(game.dialog->Edit1.text, "Old.dvs");
    view.default_button()->click();
  };
  form.FormKeyDown(key_f3, {});
  QFile old(game.folder.filePath("save/Old.dvs"));
  ASSERT_TRUE(old.open(QIODevice::ReadOnly));
  // Old.dvs was empty before, so equal contents prove that this save wrote over it.
  EXPECT_EQ(old.readAll(), saved_game_bytes(saved_game_lines(form)));

  // Pausing first shows that cancelling restores the state from before the window opened, and does
  // not simply start the timer.
  form.FormKeyDown(key_pause, {});
  ASSERT_FALSE(form.Timer1.enabled());
  game.player = [&](DialogView& view) { press(view.name_box(), Qt::Key_Escape); };
  form.FormKeyDown(key_f3, {});
  EXPECT_EQ(game.shown, 3);
  EXPECT_FALSE(game.dialog->open);
  EXPECT_FALSE(form.Timer1.enabled());
  EXPECT_FALSE(game.host->cursor_visible);
}

TEST(DialogView, ControlsSitInTheirPlacesInBoldBlackOnTheButtonFace) {
  ShownDialog game;
  game.put("Old.dvs", "");
  game.player = [&](DialogView& view) {
    const QColor face = view.palette().color(QPalette::Button);
    EXPECT_EQ(view.palette().color(QPalette::Window), face);
    EXPECT_TRUE(view.autoFillBackground());
    // bold_on_face marks the list and the name box, which have bold black text on the button
    // colour; the two buttons are expected not to be bold.
    struct Case {
      QWidget* control;
      QRect place;
      bool bold_on_face;
    };
    const std::vector<Case> cases = {
        {view.file_list(), {0, 8, 169, 137}, true},
        {view.name_box(), {0, 152, 169, 21}, true},
        {view.default_button(), {8, 176, 75, 25}, false},
        {view.cancel_button(), {88, 176, 75, 25}, false},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.control->objectName().toStdString());
      EXPECT_EQ(c.control->geometry(), c.place);
      // family() gives the name that was asked for, not the font Qt found for it, so this holds on
      // systems without that font.
      EXPECT_EQ(c.control->font().family(), "MS Sans Serif");
      EXPECT_EQ(c.control->font().pixelSize(), 11);
      EXPECT_EQ(c.control->font().bold(), c.bold_on_face);
      if (c.bold_on_face) {
        EXPECT_EQ(c.control->palette().color(QPalette::Base), face);
        EXPECT_EQ(c.control->palette().color(QPalette::Text), QColor(Qt::black));
      }
    }
    ASSERT_EQ(view.file_list()->count(), 1);
    EXPECT_TRUE(view.file_list()->item(0)->icon().isNull());
    EXPECT_EQ(view.file_list()->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_TRUE(view.default_button()->isDefault());
  };
  game.form->FormKeyDown(key_f3, {});
  EXPECT_EQ(game.shown, 1);
}

TEST(DialogView, AVanishedFileBringsTheWindowBackWithItsButtonDisabled) {
  ShownDialog game;
  game.put("Gone.dvs", "");
  game.player = [&](DialogView& view) {
    // The file goes after the list was filled, so the view still offers it and the load fails on
    // the click.
    QFile::remove(game.folder.filePath("save/Gone.dvs"));
    view.default_button()->click();
    // The click is handled before click() returns, so the window must already be back, modal as
    // before, within the same loop.
    EXPECT_TRUE(view.isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), &view);
    EXPECT_FALSE(view.default_button()->isEnabled());
    EXPECT_TRUE(game.host->cursor_visible);
    view.cancel_button()->click();
  };
  game.form->FormKeyDown(key_f4, {});
  EXPECT_FALSE(game.dialog->open);
  // After the failed load and the cancel, the game runs on as it did before F4.
  EXPECT_TRUE(game.form->Timer1.enabled());
}

}  // namespace
}  // namespace delvaro
