/*
 * Runs programs as child processes on a virtual X display and reads that display back as pixels
 * and window positions. Two paths lead to posix_spawn, both through a Command that builds argv and
 * the merged environment: short xdotool runs whose output is collected to the end, and a Child
 * that stays alive and is polled for its exit. XSession::start must succeed first, because it
 * fills in the display name given to each later run and opens the xcb connection that screenshots
 * use.
 */
#include "x_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QByteArray>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

extern char** environ;

namespace delvaro::e2e {
namespace {

// argv and envp for posix_spawn, kept alive by the strings they point into.
struct Command {
  // All strings are stored before any pointer is taken: a later push_back could move them and
  // leave argv or envp dangling. A copied Command would likewise point into the strings of the
  // first.
  Command(const QString& program, const QStringList& arguments, const QStringList& environment) {
    args.push_back(program.toStdString());
    for (const QString& a : arguments) args.push_back(a.toStdString());
    // The given variables replace those of the same name in the test's own.
    for (char** e = environ; *e; ++e) {
      const std::string entry(*e);
      // The '=' stays in the name, so a given DISPLAY=:5 replaces DISPLAY=:0 but not a variable
      // whose name merely begins with DISPLAY.
      const std::string name = entry.substr(0, entry.find('=') + 1);
      bool replaced = false;
      for (const QString& v : environment)
        if (v.toStdString().rfind(name, 0) == 0) replaced = true;
      if (!replaced) env.push_back(entry);
    }
    for (const QString& v : environment) env.push_back(v.toStdString());
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& v : env) envp.push_back(v.data());
    envp.push_back(nullptr);
  }
  std::vector<std::string> args, env;
  std::vector<char*> argv, envp;
};

// Runs a program to its end and returns its standard output, or nothing when
// it could not be run or did not exit with 0.
std::optional<QByteArray> run_for_output(const QString& program, const QStringList& arguments,
                                         const QStringList& environment) {
  int out[2];
  if (pipe(out) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);

  Command command(program, arguments, environment);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, command.argv[0], &actions, nullptr, command.argv.data(),
                                  command.envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // The parent must give up its write end, or the read loop below would never see the end of the
  // output.
  close(out[1]);
  if (spawned != 0) {
    close(out[0]);
    return std::nullopt;
  }
  QByteArray output;
  char buffer[4096];
  // The pipe is drained before waitpid: a child with more output than the pipe holds would block
  // on writing and never exit. A read interrupted by a signal is tried again.
  for (;;) {
    const ssize_t n = read(out[0], buffer, sizeof buffer);
    if (n > 0)
      output.append(buffer, static_cast<int>(n));
    else if (n == 0 || errno != EINTR)
      break;
  }
  close(out[0]);
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return std::nullopt;
  // xdotool search exits 1 when it finds nothing; that is an empty answer.
  if (!WIFEXITED(status) || WEXITSTATUS(status) > 1) return std::nullopt;
  return output;
}

}  // namespace

// ---- Child ------------------------------------------------------------------

Child::~Child() {
  // A recorded status means the process has been reaped and its pid may belong to another by now,
  // so it gets no signal. The check for a positive pid matters too, as kill with -1 addresses
  // every process it may signal. After SIGKILL the blocking waitpid leaves no zombie.
  if (pid_ > 0 && !status_) {
    kill(pid_, SIGTERM);
    if (!wait_for_exit(std::chrono::seconds(5))) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
}

bool Child::start(const QString& program, const QStringList& arguments,
                  const QStringList& environment, const QString& error_file) {
  Command command(program, arguments, environment);
  status_.reset();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Kept in a variable so that the bytes outlive the pointer passed on below.
  const QByteArray error_path = error_file.toLocal8Bit();
  if (!error_file.isEmpty())
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, error_path.constData(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const bool started = posix_spawn(&pid_, command.argv[0], &actions, nullptr, command.argv.data(),
                                   command.envp.data()) == 0;
  posix_spawn_file_actions_destroy(&actions);
  return started;
}

// Polls without blocking, and reaps the child when it has ended. The status can be collected only
// once, so it is kept in status_ and later calls answer from there.
bool Child::running() {
  if (pid_ <= 0 || status_) return false;
  int status = 0;
  const pid_t done = waitpid(pid_, &status, WNOHANG);
  if (done == pid_) {
    // An exit with 3 gives 3; an end by SIGTERM (15) gives 128 + 15 = 143.
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return false;
  }
  return true;
}

std::optional<int> Child::wait_for_exit(std::chrono::milliseconds timeout) {
  // The condition works by its side effect: running() fills status_, which is still empty if the
  // time runs out or no program was started.
  wait_until([this] { return !running(); }, timeout);
  return status_;
}

// ---- XSession ---------------------------------------------------------------

XSession::~XSession() {
  // This runs before the member server_ is destroyed, so the connection is closed while the server
  // is still there.
  if (connection_) xcb_disconnect(connection_);
}

bool XSession::start(const QString& xvfb, QSize size, QString& error) {
  if (xvfb.isEmpty() || access(xvfb.toLocal8Bit().constData(), X_OK) != 0) {
    error = QStringLiteral("Xvfb is not installed (Debian package xvfb)");
    return false;
  }
  // Xvfb picks a free display itself and writes its number to this pipe.
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) {
    error = QStringLiteral("no pipe for Xvfb");
    return false;
  }
  // Only the read end is closed in the server; the write end has to be inherited, since its number
  // goes into the arguments.
  fcntl(pipe_ends[0], F_SETFD, FD_CLOEXEC);
  const QString screen = QStringLiteral("%1x%2x24").arg(size.width()).arg(size.height());
  const bool started = server_.start(
      xvfb, {QStringLiteral("-displayfd"), QString::number(pipe_ends[1]), QStringLiteral("-screen"),
             QStringLiteral("0"), screen, QStringLiteral("-nolisten"), QStringLiteral("tcp")});
  // With this copy closed, a server that dies early ends the pipe, and the loop below stops at
  // once instead of waiting out its timeout.
  close(pipe_ends[1]);
  if (!started) {
    close(pipe_ends[0]);
    error = QStringLiteral("Xvfb could not be started");
    return false;
  }
  QByteArray number;
  pollfd ready{pipe_ends[0], POLLIN, 0};
  // The newline marks the number as complete: a lone "1" could be the start of "12". "12\n"
  // becomes display ":12". The 20 seconds apply to each byte, not to the whole number.
  while (!number.endsWith('\n') && poll(&ready, 1, 20000) > 0) {
    char c = 0;
    if (read(pipe_ends[0], &c, 1) != 1) break;
    number.append(c);
  }
  close(pipe_ends[0]);
  if (!number.endsWith('\n')) {
    error = QStringLiteral("Xvfb did not say which display it took");
    return false;
  }
  display_ = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
  connection_ = xcb_connect(display_.toLocal8Bit().constData(), nullptr);
  // xcb_connect returns an object even on failure, which the destructor still has to release.
  if (xcb_connection_has_error(connection_)) {
    error = QStringLiteral("cannot connect to ") + display_;
    return false;
  }
  return true;
}

QImage XSession::screenshot() const {
  if (!connection_) return {};
  const xcb_setup_t* setup = xcb_get_setup(connection_);
  const xcb_screen_t* screen = xcb_setup_roots_iterator(setup).data;
  const int width = screen->width_in_pixels;
  const int height = screen->height_in_pixels;
  xcb_get_image_cookie_t cookie =
      xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, 0, 0, width, height, ~0u);
  std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> reply(
      xcb_get_image_reply(connection_, cookie, nullptr), &std::free);
  if (!reply || reply->depth != 24) return {};
  const int length = xcb_get_image_data_length(reply.get());
  // Guards the image below against reading past the reply: 1800 x 1230 pixels need 8,856,000
  // bytes.
  if (length < width * height * 4) return {};
  // At depth 24 each pixel is 32 bits, blue, green, red, unused.
  QImage shot(xcb_get_image_data(reply.get()), width, height, width * 4, QImage::Format_RGB32);
  // The deep copy is needed because shot only borrows the reply's memory, which is freed on
  // return.
  return shot.copy();
}

bool XSession::key(const QString& xdotool, const QString& keysym) const {
  return run_for_output(xdotool, {QStringLiteral("key"), keysym},
                        {QStringLiteral("DISPLAY=") + display_})
      .has_value();
}

// True for exit status 0 or 1, as run_for_output gives an output for both.
bool XSession::xdotool(const QString& xdotool, const QStringList& arguments) const {
  return run_for_output(xdotool, arguments, {QStringLiteral("DISPLAY=") + display_}).has_value();
}

std::optional<QByteArray> XSession::output_of(const QString& program,
                                              const QStringList& arguments) const {
  return run_for_output(program, arguments, {QStringLiteral("DISPLAY=") + display_});
}

int XSession::windows_named(const QString& xdotool, const QString& title) const {
  const std::optional<QByteArray> found =
      run_for_output(xdotool,
                     {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                      QStringLiteral("--name"), QStringLiteral("^") + title + QStringLiteral("$")},
                     {QStringLiteral("DISPLAY=") + display_});
  if (!found) return 0;
  // Window ids come one to a line, so "11\n22\n" trimmed holds one newline and counts as 2. Empty
  // output needs its own case, or it would count as 1.
  return static_cast<int>(found->trimmed().isEmpty() ? 0 : found->trimmed().count('\n') + 1);
}

std::vector<QRect> XSession::window_areas(const QString& xdotool, const QString& title) const {
  // One block of X=, Y=, WIDTH=, HEIGHT= lines a window.
  const std::optional<QByteArray> found = run_for_output(
      xdotool,
      {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
       QStringLiteral("^") + title + QStringLiteral("$"), QStringLiteral("getwindowgeometry"),
       QStringLiteral("--shell"), QStringLiteral("%@")},
      {QStringLiteral("DISPLAY=") + display_});
  std::vector<QRect> areas;
  if (!found) return areas;
  int x = 0, y = 0, width = 0;
  for (const QByteArray& line : found->split('\n')) {
    const int value = line.mid(line.indexOf('=') + 1).toInt();
    if (line.startsWith("X=")) x = value;
    if (line.startsWith("Y=")) y = value;
    if (line.startsWith("WIDTH=")) width = value;
    // HEIGHT closes a block, so the other three values must have come before it: 10, 20, 300 and
    // then 200 give QRect(10, 20, 300, 200).
    if (line.startsWith("HEIGHT=")) areas.emplace_back(x, y, width, value);
  }
  return areas;
}

int count(const QImage& shot, const QRect& area, const std::function<bool(QColor)>& test) {
  int n = 0;
  // Clipping keeps pixelColor inside the image. QRect's bottom and right are inclusive, hence the
  // <= in the loops; an area wholly outside gives 0.
  const QRect inside = area & shot.rect();
  for (int y = inside.top(); y <= inside.bottom(); ++y)
    for (int x = inside.left(); x <= inside.right(); ++x)
      if (test(shot.pixelColor(x, y))) ++n;
  return n;
}

}  // namespace delvaro::e2e
