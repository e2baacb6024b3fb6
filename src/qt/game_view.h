#pragma once
// The game window on the screen: one frameless black window over the whole
// screen that shows the game window object's controls, hands it the keys
// and the ticks, and repaints only what they changed.

#include <QRegion>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "world/game_window.h"

namespace delvaro {

namespace sim {
class TapeRecorder;
}
class QtHost;

class GameView : public QWidget {
 public:
  GameView(TForm1& form, QtHost& host);
  ~GameView() override;

  // Shows the window over the whole screen with the keyboard focus.
  void show_over_screen();

  // Asks for a repaint of what changed since the last call: the board cells
  // drawn since then, at the board's place, and whatever a control covers
  // (before and after) when it moved, appeared, vanished or changed. Returns
  // the region asked for.
  QRegion flush();
  // Repaints the area of one control at once, without the event loop.
  void repaint_control(const Control& control);

  // The area a control covers on the window, or an empty one when it is
  // not shown.
  QRect area_of(const Control& control) const;

  // Repaints part of the window at once, without the event loop.
  void repaint_area(const QRect& area);

  // A key pressed as Qt delivers it (not a repeat of the desktop's own);
  // what keyPressEvent does.
  void press_key(int qt_key, Qt::KeyboardModifiers modifiers);
  // A key let go; what keyReleaseEvent does.
  void release_key(int qt_key, Qt::KeyboardModifiers modifiers);
  // One fire of the tick timer, and then a held or kept arrow.
  void tick();
  // Forgets which arrows are held and any kept tap: a box or the dialog
  // takes the keyboard, and the keys let go meanwhile never reach us.
  void forget_keys();

  // While set, every key pressed goes to it first, and a key it takes
  // (returning true) goes no further: watching a tape takes them all.
  std::function<bool(int qt_key, Qt::KeyboardModifiers modifiers)> key_filter;
  // Whether the world's timer drives the ticks; a tape being watched
  // drives them itself, at its own pace.
  void set_own_ticks(bool own);
  // A line of text on the status panel, left of the level caption (what is
  // being watched); empty for none.
  void set_banner(const QString& text);
  const QString& banner() const { return banner_; }
  QRect banner_area() const;

  // Records every key and tick the game is handed from now on.
  void set_recorder(sim::TapeRecorder* recorder) { recorder_ = recorder; }

  const QTimer& tick_timer() const { return tick_timer_; }
  // Called with the region of every paint, for the tests.
  std::function<void(const QRegion&)> on_paint;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  // What the view last showed of a control.
  struct Seen {
    const Control* control;
    QRect area;
    QString caption;
    int progress = 0;
    int maximum = 0;
    qint64 image_key = 0;
  };
  Seen look_at(const Control& control) const;
  std::vector<const Control*> controls() const;
  void paint_rect(QPainter& painter, const QRect& rect);
  void paint_label(QPainter& painter, const Label& label, const QColor& colour, int pixel_height,
                   bool centred);

  // An arrow with the modifiers it came with.
  struct Tap {
    int qt_key;
    Qt::KeyboardModifiers modifiers;
  };
  // Hands a key to the game. An arrow the game refuses only because this
  // tick's move is used up is kept, when `may_keep`, for the next tick.
  void hand_over(int qt_key, Qt::KeyboardModifiers modifiers, bool may_keep);
  // Shift, Ctrl and Alt as they are after this key event.
  void note_modifiers(int qt_key, Qt::KeyboardModifiers modifiers, bool pressed);

  TForm1& form_;
  QtHost& host_;
  sim::TapeRecorder* recorder_ = nullptr;
  bool own_ticks_ = true;
  QString banner_;
  // The arrows held down now, in the order they were pressed.
  std::vector<int> held_;
  Qt::KeyboardModifiers modifiers_;
  std::optional<Tap> kept_;
  QTimer tick_timer_;
  std::vector<Seen> seen_;
  // True while the game handles a key or a tick: a tick never runs inside
  // another event, even should a nested event loop offer one.
  bool busy_ = false;
};

}  // namespace delvaro
