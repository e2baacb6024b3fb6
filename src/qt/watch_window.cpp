#include "qt/watch_window.h"

#include <QCryptographicHash>

#include "platform/plain_file.h"
#include "sim/built_in_levels.h"
#include "world/texts.h"

namespace delvaro {

bool WatchHost::ask(const QString&, bool) {
  // A question the tape has no answer for is answered No, as the runner
  // answers it.
  if (answers.empty()) return false;
  const bool yes = answers.front();
  answers.pop_front();
  return yes;
}

Watch::Watch(const sim::Tape& tape, Kind kind, SoundPlayer* sounds, bool russian)
    : header_(tape.header),
      kind_(kind),
      form_(host_),
      view_(form_, host_),
      player_(form_, tape.commands, [this](bool yes) { host_.answers.push_back(yes); }) {
  host_.set_sound_player(sounds);
  form_.FormCreate();
  form_.russian = russian ? 1 : 0;
  // The tape drives the ticks at its own pace; every key is the watcher's.
  view_.set_own_ticks(false);
  view_.key_filter = [this](int qt_key, Qt::KeyboardModifiers) { return key(qt_key); };
  pace_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&pace_, &QTimer::timeout, [this] { step(); });
}

Watch::~Watch() {
  view_.key_filter = nullptr;
}

void Watch::start() {
  view_.show_over_screen();
  sim::begin_tape_level(form_, header_);
  view_.flush();
  show_banner();
  set_pace();
}

void Watch::set_pace() {
  if (paused_ || over()) {
    pace_.stop();
    return;
  }
  pace_.start(form_.Timer1.interval_ms() / speed());
}

bool Watch::key(int qt_key) {
  switch (qt_key) {
    case Qt::Key_Escape:
      pace_.stop();
      view_.hide();
      if (on_end) on_end();
      return true;
    case Qt::Key_Space:
      paused_ = !paused_;
      set_pace();
      break;
    case Qt::Key_Right:
      if (paused_) step();
      break;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
      speed_index_ = qMin(speed_index_ + 1, static_cast<int>(std::size(speeds)) - 1);
      set_pace();
      break;
    case Qt::Key_Minus:
    case Qt::Key_Underscore:
      speed_index_ = qMax(speed_index_ - 1, 0);
      set_pace();
      break;
    case Qt::Key_M:
      return false;  // sound off and on, as in the game
    default:
      break;
  }
  show_banner();
  return true;
}

void Watch::step() {
  // A box opened by a tick runs its own event loop, in which the pace
  // timer goes on firing: those fires wait for the box.
  if (busy_) return;
  busy_ = true;
  if (!host_.quit) player_.play_one_tick();
  busy_ = false;
  view_.flush();
  if (over()) set_pace();
  show_banner();
}

void Watch::show_banner() {
  const bool russian = form_.russian == 1;
  const QString level = header_.level.external() ? header_.level.picture
                                                 : text(Text::level_prefix, russian) +
                                                       QString::number(header_.level.number);
  QString line =
      text(kind_ == Kind::tape ? Text::watching_tape : Text::watching_solution, russian) + level +
      QStringLiteral(", ") + text(Text::watching_tick, russian) + QString::number(player_.ticks()) +
      QStringLiteral(", x") + QString::number(speed());
  if (over())
    line += QStringLiteral(", ") + text(Text::watching_over, russian);
  else if (paused_)
    line += QStringLiteral(", ") + text(Text::watching_paused, russian);
  view_.set_banner(line);
}

WatchFile read_watch_file(const QString& path, const QString& game_folder) {
  WatchFile file;
  const std::optional<QByteArray> bytes = read_plain_file(path, sim::tape_max_bytes + 1);
  if (!bytes) {
    file.error = QStringLiteral("delvaro: cannot read %1 (not a readable plain file)").arg(path);
    return file;
  }
  const sim::ReadTape read = sim::read_watchable(*bytes, path);
  if (!read.tape) {
    file.error = QStringLiteral("delvaro: ") + sim::error_in(path, read.error);
    return file;
  }
  const sim::TapeLevel& level = read.tape->header.level;
  if (level.external()) {
    // A picture of the player's own is watched where the game finds it: in
    // the game's folder under the tape's name, with the tape's bytes.
    const QString picture = game_folder + level.picture;
    const std::optional<QByteArray> picture_bytes = read_plain_file(picture, 1 << 20);
    if (!picture_bytes) {
      file.error = QStringLiteral("delvaro: %1: the picture %2 it was played on is missing")
                       .arg(path, picture);
      return file;
    }
    if (QCryptographicHash::hash(*picture_bytes, QCryptographicHash::Sha256).toHex() !=
        level.sha256) {
      file.error = QStringLiteral("delvaro: %1: the picture %2 has changed since the tape was made")
                       .arg(path, picture);
      return file;
    }
  }
  file.kind = bytes->startsWith("# Delvaro tape") ? Watch::Kind::tape : Watch::Kind::solution;
  file.tape = read.tape;
  return file;
}

}  // namespace delvaro
