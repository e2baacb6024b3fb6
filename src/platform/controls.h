#pragma once
// The controls of the game's windows, as plain objects. The game sets their
// fields; a front end (the Qt window, or nothing at all in the headless
// runner and the tests) reads them to put them on a screen.

#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>
#include <bitset>
#include <cstdint>
#include <functional>
#include <vector>

namespace delvaro {

// Anything with a place on its window.
struct Control {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool visible = true;

  QRect bounds() const { return {left, top, width, height}; }
};

struct Label : Control {
  QString caption;
};

// A bar that fills from the left; progress runs from 0 to maximum.
struct Gauge : Control {
  int progress = 0;
  int maximum = 100;
};

// The panel across the top of the game window.
struct Panel : Control {};

// A picture holder. Drawing into it goes through mark_dirty so that a front
// end can repaint only what changed since it last looked. What changed is
// kept as a fixed set of 30 x 30 squares (the board's cells) and one mark
// for the whole picture: marking a square twice costs nothing, and the
// record never grows however long nobody looks.
struct Picture : Control {
  static constexpr int square = 30;
  static constexpr int square_columns = 60;
  static constexpr int square_rows = 40;

  QImage image;

  // Marks every square the area touches; an area reaching beyond the
  // squares marks the whole picture.
  void mark_dirty(const QRect& area) {
    if (area.isEmpty() || whole_) return;
    if (area.left() < 0 || area.top() < 0 || area.right() >= square_columns * square ||
        area.bottom() >= square_rows * square) {
      mark_all_dirty();
      return;
    }
    for (int column = area.left() / square; column <= area.right() / square; ++column)
      for (int row = area.top() / square; row <= area.bottom() / square; ++row)
        squares_.set(static_cast<std::size_t>(column * square_rows + row));
  }
  void mark_all_dirty() {
    whole_ = true;
    squares_.reset();
  }
  // The areas drawn since the last call, in picture coordinates: the whole
  // picture, or each marked square (column by column) within the picture.
  std::vector<QRect> take_dirty() {
    std::vector<QRect> taken;
    if (whole_) {
      taken.push_back(image.rect());
    } else if (squares_.any()) {
      for (int column = 0; column < square_columns; ++column)
        for (int row = 0; row < square_rows; ++row)
          if (squares_.test(static_cast<std::size_t>(column * square_rows + row))) {
            const QRect area = QRect(column * square, row * square, square, square) & image.rect();
            if (!area.isEmpty()) taken.push_back(area);
          }
    }
    whole_ = false;
    squares_.reset();
    return taken;
  }
  bool has_dirty() const { return whole_ || squares_.any(); }

 private:
  std::bitset<square_columns * square_rows> squares_;
  bool whole_ = false;
};

// The world's clock. Only whether it is enabled belongs to the game; the
// front end turns that into real timer events. Switching it on restarts the
// interval, which the front end learns through on_change.
class Timer {
 public:
  static constexpr int default_interval_ms = 150;

  bool enabled() const { return enabled_; }
  void set_enabled(bool on) {
    if (on == enabled_) return;
    enabled_ = on;
    if (on) ++starts_;
    if (on_change) on_change(on);
  }
  // Switches the timer on with a fresh interval, whether it was on or off:
  // the next tick comes a whole interval from now.
  void restart() {
    set_enabled(false);
    set_enabled(true);
  }
  int interval_ms() const { return interval_ms_; }
  // How many times the timer has been switched on: a changed count means the
  // interval has been restarted.
  std::uint64_t starts() const { return starts_; }

  std::function<void(bool)> on_change;

 private:
  bool enabled_ = false;
  int interval_ms_ = default_interval_ms;
  std::uint64_t starts_ = 0;
};

// A text box with one line of text.
struct Edit : Control {
  QString text;
};

// A list of text lines (a list box used as a string list, or a file list).
struct ListBox : Control {
  QStringList items;
  int selected = -1;  // -1: nothing selected
};

}  // namespace delvaro
