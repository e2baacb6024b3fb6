/*
 * Shows a full-screen list of levels over the title screen and starts a game or a watched tape
 * from the selected one. The view's key filter calls open(), which rebuilds the list; after that
 * press() moves the selection or acts on it. Playing hides the chooser and hands the form a level,
 * while watching creates a Watch whose end leads back to open(). The paint handler also keeps the
 * scroll position in step with the selection.
 */
#include "qt/level_chooser.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPainter>
#include <QTimer>

#include "platform/plain_file.h"
#include "qt/game_view.h"
#include "qt/qt_host.h"
#include "qt/tape_keeper.h"
#include "qt/watch_window.h"
#include "sim/built_in_levels.h"
#include "world/embedded_assets.h"
#include "world/texts.h"

namespace delvaro {
namespace {

constexpr int row_height = 26;
constexpr int top_rows = 60;     // the heading above the list
constexpr int bottom_rows = 50;  // the legend below it

}  // namespace

// Lists the built-in levels first, then the level pictures found in the game folder. Each entry
// copies its progress, best result and tape path, so the list is a snapshot that must be built
// again to show newer results.
std::vector<ChooserEntry> chooser_entries(const sim::Progress& progress,
                                          const sim::TapeShelf& shelf, const QString& game_folder) {
  std::vector<ChooserEntry> entries;
  auto add = [&](const sim::TapeLevel& level, const QString& name) {
    ChooserEntry entry{level, name, progress.reached(level), progress.best(level), {}};
    if (const std::optional<sim::ShelvedTape> tape = shelf.best_of(level))
      entry.best_tape = tape->path;
    entries.push_back(entry);
  };
  for (int number = 1; number <= built_in_level_count; ++number)
    add(sim::TapeLevel::built_in(number), sim::built_in_level_name(number));
  const QDir folder(game_folder);
  // Numbering must run without a gap: with level1.bmp and level3.bmp present, only the first is
  // listed, because the loop ends at the first picture that gives no bytes.
  for (int number = 1;; ++number) {
    const QString name = QStringLiteral("level%1.bmp").arg(number);
    const std::optional<QByteArray> bytes = read_plain_file(folder.filePath(name), 1 << 20);
    if (!bytes) break;
    // An external level carries the SHA-256 of its file's bytes besides its number and name, so a
    // replaced picture gives a different key.
    sim::TapeLevel level{number, name,
                         QCryptographicHash::hash(*bytes, QCryptographicHash::Sha256).toHex()};
    add(level, name);
  }
  return entries;
}

LevelChooser::LevelChooser(TForm1& form, GameView& view, const TapeKeeper& tapes,
                           SoundPlayer* sounds)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint),
      form_(form),
      view_(view),
      tapes_(tapes),
      sounds_(sounds) {
  setWindowTitle(text(Text::application_title, false));
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::StrongFocus);
  setCursor(QCursor(Qt::BlankCursor));
  // L opens the chooser while the title screen shows, and only then.
  view_.key_filter = [this](int qt_key, Qt::KeyboardModifiers) {
    if (qt_key != Qt::Key_L || !form_.image2.visible) return false;
    open();
    return true;
  };
}

// The filter captures this, so it must be cleared here; the view therefore has to outlive the
// chooser.
LevelChooser::~LevelChooser() {
  view_.key_filter = nullptr;
}

void LevelChooser::open() {
  entries_ =
      chooser_entries(tapes_.progress().progress(), tapes_.shelf(), form_.host.game_folder());
  // The selection survives between openings but the list may have shrunk: an index of 12 in a list
  // that now has 10 entries becomes 9.
  selected_ = qBound(0, selected_, static_cast<int>(entries_.size()) - 1);
  setGeometry(0, 0, form_.window_width, form_.window_height);
  showFullScreen();
  raise();
  activateWindow();
  setFocus(Qt::ActiveWindowFocusReason);
  update();
}

void LevelChooser::back_to_title() {
  hide();
  view_.activateWindow();
  view_.setFocus(Qt::ActiveWindowFocusReason);
}

// A level not yet reached is ignored without a message. The external flag is set before
// begin_game, so it is in place when the level starts. The flush is needed because this runs
// outside the view's own key and tick handling, which would otherwise ask for the repaint.
void LevelChooser::start_game() {
  const ChooserEntry& entry = entries_[static_cast<std::size_t>(selected_)];
  if (!entry.reached) return;
  back_to_title();
  form_.external_levels = entry.level.external() ? 1 : 0;
  form_.begin_game(entry.level.number, TForm1::new_game_lives, TForm1::new_game_bombs);
  view_.flush();
}

// Watches the player's best tape when own_tape is set, else the built-in solution, which external
// levels do not have. Each failed check returns with the chooser left as it was, and a Watch still
// held blocks a second one.
void LevelChooser::start_watch(bool own_tape) {
  const ChooserEntry& entry = entries_[static_cast<std::size_t>(selected_)];
  if (!entry.reached || watch_) return;
  std::optional<sim::Tape> tape;
  Watch::Kind kind = Watch::Kind::tape;
  if (own_tape) {
    if (entry.best_tape.isEmpty()) return;
    const WatchFile file = read_watch_file(entry.best_tape, form_.host.game_folder());
    if (!file.tape) return;
    tape = file.tape;
  } else {
    const std::optional<QByteArray> solution = sim::built_in_solution(entry.level.number);
    if (entry.level.external() || !solution) return;
    const sim::ReadTape read = sim::read_watchable(
        *solution, QStringLiteral("level%1.solution.txt").arg(entry.level.number));
    if (!read.tape) return;
    tape = read.tape;
    kind = Watch::Kind::solution;
  }
  watch_ = std::make_unique<Watch>(*tape, kind, sounds_, form_.russian == 1);
  watch_->on_end = [this] {
    // The watching ends inside its own key handler: it is let go later.
    QTimer::singleShot(0, this, [this] {
      watch_.reset();
      open();
    });
  };
  watch_->start();
}

// Up and Down stop at the ends instead of wrapping. Only they reach the update() at the bottom;
// the other keys return early.
void LevelChooser::press(int qt_key) {
  const int count = static_cast<int>(entries_.size());
  switch (qt_key) {
    case Qt::Key_Escape:
      back_to_title();
      return;
    case Qt::Key_Up:
      selected_ = qMax(selected_ - 1, 0);
      break;
    case Qt::Key_Down:
      selected_ = qMin(selected_ + 1, count - 1);
      break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      start_game();
      return;
    case Qt::Key_W:
      start_watch(false);
      return;
    case Qt::Key_T:
      start_watch(true);
      return;
    default:
      return;
  }
  update();
}

void LevelChooser::keyPressEvent(QKeyEvent* event) {
  event->accept();
  press(event->key());
}

void LevelChooser::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The widget is marked as painting opaquely, so the whole area has to be filled here first.
  painter.fillRect(rect(), Qt::black);
  const bool russian = form_.russian == 1;
  painter.setPen(QColor(255, 200, 40));
  painter.setFont(label_font(21));
  painter.drawText(QRect(0, 15, width(), 30), Qt::AlignHCenter | Qt::AlignTop,
                   text(Text::chooser_title, russian));

  // Scrolls just far enough to keep the selection visible. A height of 480 gives (480 - 60 - 50) /
  // 26 = 14 rows; selecting index 14 while the list starts at 0 moves first_shown_ to 1. At least
  // one row is counted even in a very low window.
  const int rows_shown = qMax(1, (height() - top_rows - bottom_rows) / row_height);
  if (selected_ < first_shown_) first_shown_ = selected_;
  if (selected_ >= first_shown_ + rows_shown) first_shown_ = selected_ - rows_shown + 1;
  painter.setFont(label_font(14));
  for (int i = first_shown_; i < static_cast<int>(entries_.size()) && i < first_shown_ + rows_shown;
       ++i) {
    const ChooserEntry& entry = entries_[static_cast<std::size_t>(i)];
    const QRect row(20, top_rows + (i - first_shown_) * row_height, width() - 40, row_height);
    if (i == selected_) painter.fillRect(row, QColor(22, 30, 92));
    QString heading = entry.level.external()
                          ? text(Text::chooser_own_set, russian) + QStringLiteral(": ")
                          : text(Text::level_prefix, russian);
    heading += QString::number(entry.level.number);
    if (!entry.level.external() && !entry.name.isEmpty())
      heading += QStringLiteral(": ") + entry.name;
    painter.setPen(entry.reached ? Qt::white : QColor(128, 128, 128));
    painter.drawText(row.adjusted(10, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, heading);
    QString state =
        text(entry.reached ? Text::chooser_reached : Text::chooser_not_reached, russian);
    // A best result replaces the reached text; the chained arg calls fill the lowest-numbered
    // markers first, so ticks, bombs and lives must stay in this order.
    if (entry.best)
      state = text(Text::chooser_par, russian)
                  .arg(entry.best->ticks)
                  .arg(entry.best->bombs_laid)
                  .arg(entry.best->lives_lost);
    // Cyan marks a level with a best result, green one merely reached, grey the rest.
    painter.setPen(entry.best      ? QColor(0, 255, 255)
                   : entry.reached ? QColor(0, 255, 0)
                                   : QColor(128, 128, 128));
    painter.drawText(row.adjusted(width() / 2, 0, -10, 0), Qt::AlignLeft | Qt::AlignVCenter, state);
  }
  painter.setPen(Qt::white);
  painter.setFont(label_font(11));
  painter.drawText(QRect(0, height() - bottom_rows + 15, width(), 20), Qt::AlignHCenter,
                   text(Text::chooser_legend, russian));
}

}  // namespace delvaro
