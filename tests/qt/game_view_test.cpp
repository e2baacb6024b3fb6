#include "qt/game_view.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFontInfo>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <memory>
#include <string>
#include <vector>

#include "qt/dialog_view.h"
#include "qt/key_mapping.h"
#include "qt/qt_host.h"
#include "saves/save_dialog.h"
#include "support/board_map.h"

namespace delvaro {
namespace {

using testing::build_board;

// The game window on the offscreen screen, whatever its size. Boxes are
// answered here instead of by a modal loop.
struct Screen {
  Screen() {
    host.run_box = [this](QMessageBox& box) -> QAbstractButton* {
      Box seen{box.windowTitle(), box.text(), box.icon(), {}, {}, {}};
      for (QAbstractButton* button : box.buttons()) seen.buttons << button->text();
      if (box.defaultButton()) seen.default_button = box.defaultButton()->text();
      if (box.escapeButton()) seen.escape_button = box.escapeButton()->text();
      boxes.push_back(seen);
      const QList<QAbstractButton*> buttons = box.buttons();
      const int pick = answers.empty() ? 0 : answers.front();
      if (!answers.empty()) answers.erase(answers.begin());
      return pick < buttons.size() ? buttons[pick] : nullptr;
    };
    form.FormCreate();
    view.on_paint = [this](const QRegion& region) { painted += region; };
  }
  // Shows the window and lets its first, whole paint happen.
  void show() {
    view.show();
    settle();
  }
  void settle() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
  }
  QRegion paint_after(const std::function<void()>& event) {
    settle();
    painted = QRegion();
    event();
    settle();
    return painted;
  }
  QRect cell_on_screen(int column, int row) const {
    return QRect(form.Image1.left + column * cell_size, form.Image1.top + row * cell_size,
                 cell_size, cell_size);
  }

  struct Box {
    QString title, text;
    QMessageBox::Icon icon;
    QStringList buttons;
    QString default_button;  // the button Enter presses
    QString escape_button;   // the button Esc presses
  };
  QtHost host;
  TForm1 form{host};
  GameView view{form, host};
  // The save and load dialog, for the tests that open it with F3 or F4.
  std::unique_ptr<TForm2> form2;
  std::vector<Box> boxes;
  std::vector<int> answers;  // index of the button each box is closed with
  QRegion painted;
};

TEST(KeyMapping, QtKeysBecomeTheGamesKeyCodes) {
  struct Case {
    int qt_key;
    int code;
  };
  for (const Case& c : {Case{Qt::Key_Left, 37}, Case{Qt::Key_Up, 38}, Case{Qt::Key_Right, 39},
                        Case{Qt::Key_Down, 40}, Case{Qt::Key_Return, 13}, Case{Qt::Key_Enter, 13},
                        Case{Qt::Key_Escape, 27}, Case{Qt::Key_Pause, 19}, Case{Qt::Key_F1, 112},
                        Case{Qt::Key_F2, 113}, Case{Qt::Key_F3, 114}, Case{Qt::Key_F4, 115}})
    EXPECT_EQ(virtual_key(c.qt_key), c.code) << c.qt_key;
  // Keys the game does not handle never reach it.
  for (const int unhandled : {Qt::Key_A, Qt::Key_7, Qt::Key_Space, Qt::Key_F5, Qt::Key_VolumeUp})
    EXPECT_EQ(virtual_key(unhandled), std::nullopt) << unhandled;

  const ShiftState all = shift_state(Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  EXPECT_TRUE(all.shift && all.ctrl && all.alt);
  const ShiftState ctrl = shift_state(Qt::ControlModifier | Qt::KeypadModifier);
  EXPECT_TRUE(!ctrl.shift && ctrl.ctrl && !ctrl.alt);
}

TEST(GameView, KeysReachTheGameWithTheirModifiers) {
  Screen screen;
  screen.show();
  screen.form.image2.visible = false;
  screen.form.Panel1.visible = true;
  build_board(screen.form, {"#####", "#P:.#", "#####"});
  // Ctrl+Right lays a bomb in the earth beside the player, who stays put.
  screen.view.press_key(Qt::Key_Right, Qt::ControlModifier);
  EXPECT_EQ(screen.form.cell(2, 1), bomb);
  EXPECT_EQ(screen.form.player_x, 30);

  screen.answers = {1};  // No
  screen.view.press_key(Qt::Key_Escape, Qt::NoModifier);
  ASSERT_EQ(screen.boxes.size(), 1u);
  EXPECT_EQ(screen.boxes[0].text, "Do you want to close the game?");
}

TEST(GameView, EveryCloseIsRefusedUntilTheQuitQuestionIsAnsweredYes) {
  Screen screen;
  screen.show();
  ASSERT_TRUE(screen.view.isVisible());
  EXPECT_FALSE(screen.view.close());
  // Alt+F4 is a request to close, not the load key.
  screen.view.press_key(Qt::Key_F4, Qt::AltModifier);
  EXPECT_TRUE(screen.view.isVisible());
  EXPECT_TRUE(screen.boxes.empty());
  EXPECT_FALSE(screen.form.Timer1.enabled());

  screen.answers = {0};  // Yes
  screen.view.press_key(Qt::Key_Escape, Qt::NoModifier);
  EXPECT_EQ(screen.form.can_close, 1);
  EXPECT_TRUE(screen.view.close());
  EXPECT_FALSE(screen.view.isVisible());
}

TEST(GameView, ATickRepaintsOnlyTheCellsItChanged) {
  Screen screen;
  screen.show();
  screen.form.image2.visible = false;
  screen.form.Panel1.visible = true;
  // The stone falls one cell; nothing else on the board changes.
  build_board(screen.form, {"######", "#Po..#", "#:...#", "#:...#", "######"});
  screen.paint_after([&] { screen.view.flush(); });

  const QRegion painted = screen.paint_after([&] { screen.view.tick(); });
  ASSERT_EQ(screen.form.cell(2, 2), stone);
  const QRegion expected = QRegion(screen.cell_on_screen(2, 1)) + screen.cell_on_screen(2, 2);
  EXPECT_EQ(painted, expected);

  // A tick that changes nothing paints nothing.
  build_board(screen.form, {"####", "#P.#", "####"});
  screen.paint_after([&] { screen.view.flush(); });
  EXPECT_TRUE(screen.paint_after([&] { screen.view.tick(); }).isEmpty());
}

TEST(GameView, AChangedControlOrAMovedBoardRepaintsWhatItCovers) {
  Screen screen;
  screen.show();
  screen.form.image2.visible = false;
  screen.form.Panel1.visible = true;
  build_board(screen.form, {"####", "#P.#", "####"});
  screen.paint_after([&] { screen.view.flush(); });

  TForm1::set_counter(screen.form.Label2, 7);
  EXPECT_EQ(screen.view.flush(), QRegion(screen.view.area_of(screen.form.Label2)));

  // The board moves: where it was and where it is now.
  const QRect before = screen.view.area_of(screen.form.Image1);
  screen.form.Image1.left -= 210;
  const QRect after = screen.view.area_of(screen.form.Image1);
  EXPECT_EQ(screen.view.flush(), (QRegion(before) + after) & screen.view.rect());

  // Nothing changed, nothing to paint.
  EXPECT_TRUE(screen.view.flush().isEmpty());
}

TEST(GameView, ControlsAskedToRepaintAtOncePaintBeforeTheCallReturns) {
  Screen screen;
  screen.show();
  screen.form.show_progress(Text::loading);
  // show_progress asked for Label7 and Label9 to be repainted at once.
  screen.settle();
  screen.painted = QRegion();
  screen.form.set_progress(30);
  EXPECT_EQ(screen.painted, QRegion(screen.view.area_of(screen.form.Gauge1)));
}

TEST(GameView, TheRealTimerFollowsTimer1) {
  Screen screen;
  EXPECT_FALSE(screen.view.tick_timer().isActive());
  screen.form.Timer1.set_enabled(true);
  EXPECT_TRUE(screen.view.tick_timer().isActive());
  EXPECT_EQ(screen.view.tick_timer().interval(), 150);
  screen.form.Timer1.set_enabled(false);
  EXPECT_FALSE(screen.view.tick_timer().isActive());
}

TEST(GameView, StatusPanelShowsTheCountersInTheirColours) {
  Screen screen;
  screen.show();
  screen.answers = {0};  // Yes to a new game
  screen.view.press_key(Qt::Key_Return, Qt::NoModifier);
  ASSERT_TRUE(screen.form.Panel1.visible);
  const QImage shot = screen.view.grab().toImage().convertToFormat(QImage::Format_RGB32);
  auto has_colour = [&shot](const QRect& area, QColor colour) {
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x)
        if (shot.pixelColor(x, y) == colour) return true;
    return false;
  };
  const TForm1& form = screen.form;
  EXPECT_TRUE(has_colour(screen.view.area_of(form.Label4), QColor(0, 255, 0)));
  EXPECT_TRUE(has_colour(screen.view.area_of(form.Label14), QColor(0, 255, 0)));
  EXPECT_TRUE(has_colour(screen.view.area_of(form.Label2), QColor(0, 255, 255)));
  EXPECT_TRUE(has_colour(screen.view.area_of(form.Label10), QColor(255, 255, 0)));
  EXPECT_TRUE(has_colour(screen.view.area_of(form.Label11), QColor(128, 128, 0)));
  EXPECT_TRUE(has_colour(screen.view.area_of(form.Label7), QColor(255, 255, 255)));
  // The board lies under the panel at its place.
  const QRect board_cell = screen.cell_on_screen(14, 3);
  EXPECT_EQ(shot.copy(board_cell), form.Image1.image.copy(14 * 30, 3 * 30, 30, 30));
}

// A level in play on the window. The maps keep a diamond walled in out of
// reach below them, so that the level goes on whatever the player does.
void play_on(Screen& screen, const std::vector<std::string>& map) {
  screen.show();
  screen.form.image2.visible = false;
  screen.form.Panel1.visible = true;
  build_board(screen.form, map);
  screen.view.flush();
}

// A key event as the desktop sends it, repeated or not.
void send_key(GameView& view, QEvent::Type type, int qt_key, bool repeated,
              Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QKeyEvent event(type, qt_key, modifiers, QString(), repeated);
  QApplication::sendEvent(&view, &event);
}

int column_of_player(const Screen& screen) {
  return screen.form.player_x / cell_size;
}

TEST(HeldArrows, AHeldArrowMovesEveryTickFromThePressAndStopsOnRelease) {
  Screen screen;
  play_on(screen, {"############", "#P:::::::::#", "############", "*"});
  send_key(screen.view, QEvent::KeyPress, Qt::Key_Right, false);
  EXPECT_EQ(column_of_player(screen), 2);
  // The desktop's own repeats move nothing, and its repeated releases do
  // not let go of the key.
  send_key(screen.view, QEvent::KeyRelease, Qt::Key_Right, true);
  send_key(screen.view, QEvent::KeyPress, Qt::Key_Right, true);
  EXPECT_EQ(column_of_player(screen), 2);
  for (int expected : {3, 4, 5}) {
    screen.view.tick();
    EXPECT_EQ(column_of_player(screen), expected);
  }
  send_key(screen.view, QEvent::KeyRelease, Qt::Key_Right, false);
  screen.view.tick();
  screen.view.tick();
  EXPECT_EQ(column_of_player(screen), 5);
  // A repeat with the move of the tick still free is ignored all the same.
  send_key(screen.view, QEvent::KeyPress, Qt::Key_Right, true);
  EXPECT_EQ(column_of_player(screen), 5);
  EXPECT_EQ(screen.form.moved_this_tick, 0);
}

TEST(HeldArrows, AHeldArrowCarriesTheModifiersHeldNow) {
  Screen screen;
  play_on(screen, {"#######", "#P:::.#", "#######", "*"});
  screen.view.press_key(Qt::Key_Right, Qt::NoModifier);
  ASSERT_EQ(column_of_player(screen), 2);
  // Shift goes down while Right stays held: the next ticks take the earth
  // ahead without stepping into it.
  screen.view.press_key(Qt::Key_Shift, Qt::NoModifier);
  screen.view.tick();
  EXPECT_EQ(column_of_player(screen), 2);
  EXPECT_EQ(screen.form.cell(3, 1), empty);
  screen.view.release_key(Qt::Key_Shift, Qt::ShiftModifier);
  screen.view.tick();
  EXPECT_EQ(column_of_player(screen), 3);
}

TEST(HeldArrows, TheLastPressedOfTwoHeldArrowsWins) {
  Screen screen;
  play_on(screen, {"#######", "#P::::#", "#:::::#", "#:::::#", "#:::::#", "#######", "*"});
  screen.view.press_key(Qt::Key_Right, Qt::NoModifier);
  screen.view.tick();
  ASSERT_EQ(screen.form.player_position(), (Position{90, 30}));
  screen.view.press_key(Qt::Key_Down, Qt::NoModifier);  // Right stays held
  screen.view.tick();
  screen.view.tick();
  EXPECT_EQ(screen.form.player_position(), (Position{90, 90}));
  // Let go of Down and the still-held Right takes over.
  screen.view.release_key(Qt::Key_Down, Qt::NoModifier);
  screen.view.tick();
  EXPECT_EQ(screen.form.player_position(), (Position{120, 90}));
}

TEST(KeptTap, ATapRefusedForTheUsedMoveActsRightAfterTheNextTickOnce) {
  Screen screen;
  play_on(screen, {"#######", "#P::::#", "#######", "*"});
  for (int tap = 0; tap < 2; ++tap) {
    screen.view.press_key(Qt::Key_Right, Qt::NoModifier);
    screen.view.release_key(Qt::Key_Right, Qt::NoModifier);
  }
  EXPECT_EQ(column_of_player(screen), 2);
  screen.view.tick();
  EXPECT_EQ(column_of_player(screen), 3);
  screen.view.tick();
  screen.view.tick();
  EXPECT_EQ(column_of_player(screen), 3);

  // Only the last refused tap is kept: Down, then Right, within one tick.
  play_on(screen, {"#######", "#P::::#", "#:::::#", "#######", "*"});
  screen.view.press_key(Qt::Key_Right, Qt::NoModifier);
  screen.view.release_key(Qt::Key_Right, Qt::NoModifier);
  for (int key : {Qt::Key_Down, Qt::Key_Right}) {
    screen.view.press_key(key, Qt::NoModifier);
    screen.view.release_key(key, Qt::NoModifier);
  }
  screen.view.tick();
  EXPECT_EQ(screen.form.player_position(), (Position{90, 30}));
}

TEST(KeptTap, IsDroppedByAnotherKeyABoxTheDialogPauseAndTheLevelsEnd) {
  struct Case {
    const char* name;
    std::function<void(Screen&)> between;
    bool level_ends = false;
  };
  // After the stone has fallen one cell, the next tick drops it on the
  // enemy; the level ends there unless a diamond is left.
  const std::vector<std::string> map = {"#######", "#P::o.#", "#::%.%#", "#::%Y%#", "#######"};
  const std::vector<Case> cases = {
      {"F1", [](Screen& s) { s.view.press_key(Qt::Key_F1, Qt::NoModifier); }},
      {"Shift", [](Screen& s) { s.view.press_key(Qt::Key_Shift, Qt::NoModifier); }},
      {"a question answered No",
       [](Screen& s) {
         s.answers = {1};
         s.view.press_key(Qt::Key_Escape, Qt::NoModifier);
       }},
      {"the dialog",
       [](Screen& s) {
         s.form2 = std::make_unique<TForm2>(s.form);
         bool shown = false;
         s.host.run_dialog = [&shown](TForm2& dialog) {
           shown = true;
           dialog.Button2Click();
         };
         s.view.press_key(Qt::Key_F4, Qt::NoModifier);
         EXPECT_TRUE(shown);
       }},
      {"Pause, twice",
       [](Screen& s) {
         s.view.press_key(Qt::Key_Pause, Qt::NoModifier);
         s.view.press_key(Qt::Key_Pause, Qt::NoModifier);
       }},
      {"the level's end", [](Screen&) {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Screen screen;
    std::vector<std::string> board = map;
    if (!c.level_ends) board.push_back("*");
    play_on(screen, board);
    screen.view.tick();
    ASSERT_EQ(screen.form.cell(4, 2), stone);
    for (int tap = 0; tap < 2; ++tap) {
      screen.view.press_key(Qt::Key_Right, Qt::NoModifier);
      screen.view.release_key(Qt::Key_Right, Qt::NoModifier);
    }
    ASSERT_EQ(column_of_player(screen), 2);
    c.between(screen);
    ASSERT_TRUE(screen.form.Timer1.enabled());
    const Position before = screen.form.player_position();
    screen.view.tick();
    ASSERT_EQ(screen.form.level_number, c.level_ends ? 2 : 1);
    // Nothing was handed over after the tick: its move is still free.
    EXPECT_EQ(screen.form.moved_this_tick, 0);
    if (!c.level_ends) {
      EXPECT_EQ(screen.form.player_position(), before);
    }
  }
}

TEST(HeldArrows, ABoxOrTheDialogForgetsTheHeldArrows) {
  // The arrow may be let go while the box has the keyboard; the window
  // never learns of it, so it forgets the arrow rather than walk on.
  Screen screen;
  play_on(screen, {"##########", "#P:::::::#", "##########", "*"});
  screen.form2 = std::make_unique<TForm2>(screen.form);
  int dialogs = 0;
  screen.host.run_dialog = [&dialogs](TForm2& dialog) {
    ++dialogs;
    dialog.Button2Click();
  };
  const std::vector<std::function<void()>> openings = {
      [&] {
        screen.answers = {1};  // No to the quit question
        screen.view.press_key(Qt::Key_Escape, Qt::NoModifier);
      },
      [&] { screen.view.press_key(Qt::Key_F4, Qt::NoModifier); },
  };
  int column = 1;
  for (const auto& open : openings) {
    screen.view.press_key(Qt::Key_Right, Qt::NoModifier);
    screen.view.tick();
    column += 2;
    ASSERT_EQ(column_of_player(screen), column);
    open();
    screen.view.tick();
    EXPECT_EQ(column_of_player(screen), column);
  }
  EXPECT_EQ(dialogs, 1);
}

TEST(QtHost, TheFirstPaintAfterABoxClosesCoversWhereItWas) {
  Screen screen;
  play_on(screen, {"####", "#P.#", "####", "*"});
  QRect covered;
  std::size_t paints_before_close = 0;
  std::vector<QRegion> paints;
  screen.view.on_paint = [&](const QRegion& region) { paints.push_back(region); };
  screen.host.run_box = [&](QMessageBox& box) -> QAbstractButton* {
    box.show();
    screen.settle();
    const QRect frame = box.frameGeometry();
    covered = QRect(screen.view.mapFromGlobal(frame.topLeft()), frame.size()) & screen.view.rect();
    paints_before_close = paints.size();
    return box.buttons().first();  // Yes: the next level build draws at once
  };
  screen.view.press_key(Qt::Key_Return, Qt::NoModifier);
  ASSERT_FALSE(covered.isEmpty());
  ASSERT_GT(paints.size(), paints_before_close);
  EXPECT_TRUE(paints[paints_before_close].contains(covered))
      << "box at " << covered.x() << "," << covered.y() << " " << covered.width() << "x"
      << covered.height();
}

TEST(QtHost, TheFirstPaintAfterTheDialogClosesCoversWhereItWas) {
  Screen screen;
  play_on(screen, {"####", "#P.#", "####", "*"});
  screen.form2 = std::make_unique<TForm2>(screen.form);
  QRect covered;
  std::size_t paints_before_close = 0;
  std::vector<QRegion> paints;
  screen.view.on_paint = [&](const QRegion& region) { paints.push_back(region); };
  // The dialog's own window, shown over the game and closed by Cancel.
  screen.host.run_dialog = [&](TForm2& dialog) {
    DialogView shown(dialog, &screen.view);
    shown.show();
    screen.settle();
    const QRect frame = shown.frameGeometry();
    covered = QRect(screen.view.mapFromGlobal(frame.topLeft()), frame.size()) & screen.view.rect();
    paints_before_close = paints.size();
    shown.cancel_button()->click();
  };
  screen.view.press_key(Qt::Key_F4, Qt::NoModifier);
  ASSERT_FALSE(covered.isEmpty());
  ASSERT_GT(paints.size(), paints_before_close);
  EXPECT_TRUE(paints[paints_before_close].contains(covered));
}

TEST(QtHost, BoxesAreCaptionedAndLabelledInTheLanguageOfTheText) {
  for (bool russian : {false, true}) {
    Screen screen;
    screen.answers = {0, 1, 0};
    EXPECT_TRUE(screen.host.ask("first line\r\nsecond", russian));
    EXPECT_FALSE(screen.host.ask("again?", russian));
    screen.host.show_message("notice", russian);
    ASSERT_EQ(screen.boxes.size(), 3u);

    const Screen::Box& question = screen.boxes[0];
    EXPECT_EQ(question.title, "Delvaro");
    EXPECT_EQ(question.text, "first line\nsecond");
    EXPECT_EQ(question.icon, QMessageBox::Question);
    EXPECT_EQ(question.buttons, russian ? QStringList({"Да", "Нет"}) : QStringList({"Yes", "No"}));
    EXPECT_EQ(question.default_button, question.buttons[0]);
    EXPECT_EQ(question.escape_button, question.buttons[1]);

    const Screen::Box& notice = screen.boxes[2];
    EXPECT_EQ(notice.icon, QMessageBox::Information);
    EXPECT_EQ(notice.buttons, QStringList{"OK"});
    EXPECT_EQ(notice.escape_button, "OK");
  }
}

TEST(QtHost, LabelsAreSetInDejaVuSansBold) {
  const QFontInfo info(label_font(11));
  EXPECT_EQ(info.family(), "DejaVu Sans");
  EXPECT_TRUE(info.bold());
  EXPECT_EQ(info.pixelSize(), 11);
  QtHost host;
  EXPECT_GT(host.text_width("Level 10", 11), host.text_width("Level 1", 11));
}

TEST(QtHost, CursorIsHiddenForTheGameAndShownForTheDialog) {
  Screen screen;  // created the game window, which hides the cursor
  ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BlankCursor);
  screen.host.set_cursor_visible(true);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  screen.host.set_cursor_visible(true);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  screen.host.set_cursor_visible(false);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BlankCursor);
}

TEST(QtHost, ProgramFolderIsTheExecutablesFolder) {
  QtHost host;
  EXPECT_EQ(host.game_folder(), QCoreApplication::applicationDirPath() + "/");
}

}  // namespace
}  // namespace delvaro
