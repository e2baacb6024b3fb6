// The game window on the offscreen screen: what it paints for the
// progress display and the title picture, and its guard that keeps a tick
// from running inside a key or the dialog.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPixmap>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "qt/game_view.h"
#include "qt/qt_host.h"
#include "saves/save_dialog.h"
#include "support/board_map.h"

namespace delvaro {
namespace {

using testing::build_board;

// The game window after start-up; boxes are closed with their first button
// (or what `during_box` chooses) instead of a modal loop.
struct Window {
  Window() {
    host.run_box = [this](QMessageBox& box) -> QAbstractButton* {
      if (during_box) during_box();
      const QList<QAbstractButton*> buttons = box.buttons();
      return buttons.isEmpty() ? nullptr : buttons.last();
    };
    form.FormCreate();
  }
  // What the window shows, painted by its own paint handler.
  QImage shown() {
    view.resize(form.window_width, form.window_height);
    return view.grab().toImage().convertToFormat(QImage::Format_RGB32);
  }

  QtHost host;
  TForm1 form{host};
  GameView view{form, host};
  std::function<void()> during_box;
};

TEST(ViewPainting, TheProgressBarFillsFromTheLeftInProportion) {
  const QRgb aqua = qRgb(0, 255, 255);
  const QRgb blue = qRgb(0, 0, 255);
  struct Case {
    int progress;
    int maximum;
    int filled;  // of the bar's 151 pixels
  };
  const std::vector<Case> cases = {
      {0, 60, 0}, {1, 60, 2}, {30, 60, 75}, {59, 60, 148}, {60, 60, 151}, {90, 60, 151}, {5, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.progress) + " of " + std::to_string(c.maximum));
    Window window;
    window.form.image2.visible = false;
    window.form.show_progress(Text::loading);
    window.form.Gauge1.maximum = c.maximum;
    window.form.Gauge1.progress = c.progress;
    const QImage shown = window.shown();
    const QRect bar = window.view.area_of(window.form.Gauge1);
    ASSERT_EQ(bar.width(), 151);
    const int middle = bar.top() + bar.height() / 2;
    for (int x = bar.left(); x <= bar.right(); ++x)
      ASSERT_EQ(shown.pixel(x, middle), x - bar.left() < c.filled ? blue : aqua) << "x " << x;
    // Nothing beyond the bar's ends.
    EXPECT_EQ(shown.pixel(bar.left() - 1, middle), qRgb(0, 0, 0));
    EXPECT_EQ(shown.pixel(bar.right() + 1, middle), qRgb(0, 0, 0));
  }
}

TEST(ViewPainting, TheTitlePictureCoversTheWholeWindowStretchedToIt) {
  Window window;
  // As start-up draws it: a picture of the window's own size, shown as it is.
  ASSERT_TRUE(window.form.image2.visible);
  ASSERT_EQ(window.form.image2.image.size(),
            QSize(window.form.window_width, window.form.window_height));
  EXPECT_EQ(window.shown(), window.form.image2.image);

  // Any other picture in the holder is stretched over it: four quarters.
  QImage quarters(2, 2, QImage::Format_RGB32);
  quarters.setPixel(0, 0, qRgb(255, 0, 0));
  quarters.setPixel(1, 0, qRgb(0, 255, 0));
  quarters.setPixel(0, 1, qRgb(0, 0, 255));
  quarters.setPixel(1, 1, qRgb(255, 255, 255));
  window.form.image2.image = quarters;
  const QImage shown = window.shown();
  const int w = window.form.window_width;
  const int h = window.form.window_height;
  EXPECT_EQ(shown.pixel(w / 8, h / 8), qRgb(255, 0, 0));
  EXPECT_EQ(shown.pixel(w - w / 8, h / 8), qRgb(0, 255, 0));
  EXPECT_EQ(shown.pixel(w / 8, h - h / 8), qRgb(0, 0, 255));
  EXPECT_EQ(shown.pixel(w - w / 8, h - h / 8), qRgb(255, 255, 255));
}

TEST(ViewPainting, NoTickRunsInsideAKeyOrTheDialog) {
  // A stone over an empty cell falls at the first tick that runs. While a
  // key's box or the dialog is open the timer is off; should it be on all
  // the same (a timer event already on its way), the tick must still wait.
  struct Case {
    const char* inside;
    int qt_key;
  };
  for (const Case& c : {Case{"the quit question of Esc", Qt::Key_Escape},
                        Case{"the load dialog of F4", Qt::Key_F4}}) {
    SCOPED_TRACE(c.inside);
    Window window;
    window.form.image2.visible = false;
    window.form.Panel1.visible = true;
    TForm2 dialog(window.form);
    build_board(window.form, {"######", "#Po..#", "#:...#", "######"});
    int ticks_tried = 0;
    auto try_a_tick = [&] {
      window.form.Timer1.set_enabled(true);
      window.view.tick();
      ++ticks_tried;
      EXPECT_EQ(window.form.cell(2, 1), stone) << "the stone fell inside " << c.inside;
      window.form.Timer1.set_enabled(false);
    };
    window.during_box = try_a_tick;
    window.host.run_dialog = [&](TForm2& shown) {
      try_a_tick();
      shown.Button2Click();
    };
    window.view.press_key(c.qt_key, Qt::NoModifier);
    EXPECT_GE(ticks_tried, 1);

    // Once the key is done, the tick runs.
    window.form.Timer1.set_enabled(true);
    window.view.tick();
    EXPECT_EQ(window.form.cell(2, 2), stone);
  }
}

}  // namespace
}  // namespace delvaro
