#pragma once
// A virtual X server of the test's own, the programs run on it, key presses
// through XTEST (xdotool) and screenshots of its root window.

#include <sys/types.h>

#include <QColor>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <chrono>
#include <ctime>
#include <functional>
#include <optional>
#include <vector>

struct xcb_connection_t;

namespace delvaro::e2e {

// A program started on the test's display.
class Child {
 public:
  Child() = default;
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  ~Child();  // ends the program if it still runs

  // Starts `program` with `arguments`, adding `environment` ("NAME=value")
  // to the test's own, its standard error into the file `error_file` when
  // one is named. False when it could not be started.
  bool start(const QString& program, const QStringList& arguments,
             const QStringList& environment = {}, const QString& error_file = {});
  // The exit status once the program has ended within `timeout`.
  std::optional<int> wait_for_exit(std::chrono::milliseconds timeout);
  bool running();
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  std::optional<int> status_;
};

class XSession {
 public:
  XSession() = default;
  XSession(const XSession&) = delete;
  XSession& operator=(const XSession&) = delete;
  ~XSession();

  // Starts Xvfb with one screen of `size` at 24 bits and connects to it.
  // On failure returns false and says why in `error`.
  bool start(const QString& xvfb, QSize size, QString& error);
  QString display() const { return display_; }

  // The whole screen as it is now.
  QImage screenshot() const;
  // Presses and releases a key (an X keysym name such as Return or Escape)
  // on the window that has the focus, as a keyboard would.
  bool key(const QString& xdotool, const QString& keysym) const;
  // Runs xdotool with these arguments on this display (keydown Right, say)
  // and waits for it to finish.
  bool xdotool(const QString& xdotool, const QStringList& arguments) const;
  // Runs `program` on this display to its end; its standard output, or
  // nothing when it failed.
  std::optional<QByteArray> output_of(const QString& program, const QStringList& arguments) const;
  // How many shown windows have exactly this title.
  int windows_named(const QString& xdotool, const QString& title) const;
  // Where the shown windows with exactly this title lie on the screen.
  std::vector<QRect> window_areas(const QString& xdotool, const QString& title) const;

 private:
  Child server_;
  QString display_;
  xcb_connection_t* connection_ = nullptr;
};

// How many pixels of `area` in a screenshot pass `test`.
int count(const QImage& shot, const QRect& area, const std::function<bool(QColor)>& test);

// Polls `done` every 50 ms until it holds or `timeout` has passed.
template <typename Condition>
bool wait_until(Condition done, std::chrono::milliseconds timeout) {
  const auto until = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (done()) return true;
    if (std::chrono::steady_clock::now() > until) return false;
    struct timespec pause {
      0, 50'000'000
    };
    nanosleep(&pause, nullptr);
  }
}

}  // namespace delvaro::e2e
