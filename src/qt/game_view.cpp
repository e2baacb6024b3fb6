#include "qt/game_view.h"

#include <QCloseEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>

#include "qt/key_mapping.h"
#include "qt/qt_host.h"
#include "sim/tape.h"

namespace delvaro {
namespace {

// Past this many cells drawn in one event (a level build draws all 2400)
// one rectangle around them is cheaper to ask for than their union.
constexpr std::size_t many_cells = 256;

const QColor lime(0, 255, 0);
const QColor aqua(0, 255, 255);
const QColor yellow(255, 255, 0);
const QColor olive(128, 128, 0);
const QColor blue(0, 0, 255);

bool is_arrow(int qt_key) {
  return qt_key == Qt::Key_Left || qt_key == Qt::Key_Up || qt_key == Qt::Key_Right ||
         qt_key == Qt::Key_Down;
}

}  // namespace

GameView::GameView(TForm1& form, QtHost& host)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), form_(form), host_(host) {
  setWindowTitle(text(Text::application_title, false));
  // Every paint covers its whole region itself, black where nothing is.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  setFocusPolicy(Qt::StrongFocus);
  setCursor(QCursor(Qt::BlankCursor));
  resize(form_.window_width, form_.window_height);

  tick_timer_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&tick_timer_, &QTimer::timeout, this, [this] { tick(); });
  // The real timer follows Timer1: switching it on starts a fresh interval,
  // switching it off means no tick at all.
  form_.Timer1.on_change = [this](bool on) {
    if (on && own_ticks_)
      tick_timer_.start(form_.Timer1.interval_ms());
    else
      tick_timer_.stop();
  };
  if (form_.Timer1.enabled()) tick_timer_.start(form_.Timer1.interval_ms());

  host_.set_view(this);
  for (const Control* control : controls()) seen_.push_back(look_at(*control));
}

GameView::~GameView() {
  form_.Timer1.on_change = nullptr;
  if (host_.view() == this) host_.set_view(nullptr);
}

void GameView::show_over_screen() {
  setGeometry(0, 0, form_.window_width, form_.window_height);
  showFullScreen();
  raise();
  activateWindow();
}

std::vector<const Control*> GameView::controls() const {
  // Bottom to top; the panel and its items lie above everything else.
  return {&form_.Image1, &form_.image2,  &form_.Label9,  &form_.Gauge1, &form_.Panel1,
          &form_.Image4, &form_.Label4,  &form_.Label14, &form_.Label7, &form_.Image5,
          &form_.Label2, &form_.Label10, &form_.Label11};
}

QRect GameView::area_of(const Control& control) const {
  const bool on_panel = &control == &form_.Image4 || &control == &form_.Image5 ||
                        &control == &form_.Label4 || &control == &form_.Label14 ||
                        &control == &form_.Label7 || &control == &form_.Label2 ||
                        &control == &form_.Label10 || &control == &form_.Label11;
  if (!control.visible || (on_panel && !form_.Panel1.visible)) return {};
  if (&control == &form_.Image3) return {};
  QRect area = control.bounds();
  if (on_panel) {
    area.translate(form_.Panel1.left, form_.Panel1.top);
    // Items of the panel show only inside it.
    area &= form_.Panel1.bounds();
  }
  return area;
}

GameView::Seen GameView::look_at(const Control& control) const {
  Seen seen{&control, area_of(control), {}, 0, 0, 0};
  for (const Label* label : {&form_.Label9, &form_.Label4, &form_.Label14, &form_.Label7,
                             &form_.Label2, &form_.Label10, &form_.Label11})
    if (&control == label) seen.caption = label->caption;
  if (&control == &form_.Gauge1) {
    seen.progress = form_.Gauge1.progress;
    seen.maximum = form_.Gauge1.maximum;
  }
  // The board announces its changes cell by cell; the other pictures are
  // small or shown whole, and a new picture in them repaints all of them.
  for (const Picture* picture : {&form_.image2, &form_.Image4, &form_.Image5})
    if (&control == picture) seen.image_key = picture->image.cacheKey();
  return seen;
}

QRegion GameView::flush() {
  QRegion region;

  const QRect board = area_of(form_.Image1);
  const std::vector<QRect> cells = form_.Image1.take_dirty();
  if (!board.isEmpty() && !cells.empty()) {
    const QPoint shift = board.topLeft();
    if (cells.size() > many_cells) {
      QRect around;
      for (const QRect& cell : cells) around |= cell;
      region += around.translated(shift);
    } else {
      for (const QRect& cell : cells) region += cell.translated(shift);
    }
  }
  for (Picture* picture : {&form_.image2, &form_.Image4, &form_.Image5})
    if (!picture->take_dirty().empty()) region += area_of(*picture);

  for (Seen& before : seen_) {
    const Seen now = look_at(*before.control);
    const bool changed = now.area != before.area || now.caption != before.caption ||
                         now.progress != before.progress || now.maximum != before.maximum ||
                         now.image_key != before.image_key;
    if (!changed) continue;
    region += before.area;
    region += now.area;
    before = now;
  }

  region &= rect();
  if (!region.isEmpty()) update(region);
  return region;
}

void GameView::repaint_control(const Control& control) {
  const QRect area = area_of(control) & rect();
  if (!area.isEmpty() && isVisible()) repaint(area);
}

void GameView::repaint_area(const QRect& area) {
  const QRect inside = area & rect();
  if (!inside.isEmpty() && isVisible()) repaint(inside);
}

void GameView::set_own_ticks(bool own) {
  own_ticks_ = own;
  if (!own)
    tick_timer_.stop();
  else if (form_.Timer1.enabled() && !tick_timer_.isActive())
    tick_timer_.start(form_.Timer1.interval_ms());
}

QRect GameView::banner_area() const {
  // Between the lives and bombs on the left and the level caption.
  const int left = 140;
  const int right = qMin(form_.Label7.left, form_.window_width / 2) - 10;
  return QRect(left, 0, qMax(0, right - left), 30);
}

void GameView::set_banner(const QString& text) {
  if (text == banner_) return;
  banner_ = text;
  // The whole strip up to the middle: the caption may have moved since.
  update(QRect(140, 0, qMax(0, form_.window_width / 2 - 140), 30));
}

void GameView::note_modifiers(int qt_key, Qt::KeyboardModifiers modifiers, bool pressed) {
  // A modifier key's own event may or may not count itself; after it, the
  // modifier is down exactly when it was pressed.
  modifiers_ = modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  auto own = [&](int key, Qt::KeyboardModifier flag) {
    if (qt_key == key) modifiers_.setFlag(flag, pressed);
  };
  own(Qt::Key_Shift, Qt::ShiftModifier);
  own(Qt::Key_Control, Qt::ControlModifier);
  own(Qt::Key_Alt, Qt::AltModifier);
}

void GameView::press_key(int qt_key, Qt::KeyboardModifiers modifiers) {
  if (key_filter && key_filter(qt_key, modifiers)) return;
  note_modifiers(qt_key, modifiers, true);
  // Any key pressed ends the wait of a kept tap, another arrow included.
  kept_.reset();
  if (is_arrow(qt_key)) {
    std::erase(held_, qt_key);
    held_.push_back(qt_key);
  }
  // Alt+F4 is the system's close request, refused like any other while the
  // game has not been quit; it is not the load key.
  if (qt_key == Qt::Key_F4 && modifiers.testFlag(Qt::AltModifier)) {
    close();
    return;
  }
  // M belongs to the window, not to the game: sound off and on.
  if (qt_key == Qt::Key_M) {
    host_.toggle_mute();
    return;
  }
  hand_over(qt_key, modifiers, true);
}

void GameView::release_key(int qt_key, Qt::KeyboardModifiers modifiers) {
  note_modifiers(qt_key, modifiers, false);
  std::erase(held_, qt_key);
}

void GameView::forget_keys() {
  held_.clear();
  kept_.reset();
}

void GameView::hand_over(int qt_key, Qt::KeyboardModifiers modifiers, bool may_keep) {
  const std::optional<int> key = virtual_key(qt_key);
  if (!key || busy_) return;
  // The world takes one move per tick; a second tap within the same tick
  // would be lost, so it waits for the next one instead.
  const bool move_used_up =
      is_arrow(qt_key) && form_.moved_this_tick == 1 && form_.Timer1.enabled();
  busy_ = true;
  if (recorder_) recorder_->before_key(*key, shift_state(modifiers));
  form_.FormKeyDown(*key, shift_state(modifiers));
  if (recorder_) recorder_->after_key();
  busy_ = false;
  if (move_used_up && may_keep) kept_ = Tap{qt_key, modifiers};
  flush();
}

void GameView::tick() {
  if (busy_ || !own_ticks_ || !form_.Timer1.enabled()) return;
  // The timer is switched off or restarted within a tick only when the
  // level in play ends: rebuilt after a lost life, the next one built, or
  // the game over.
  const std::uint64_t starts = form_.Timer1.starts();
  busy_ = true;
  if (recorder_) recorder_->before_tick();
  form_.Timer1Timer();
  if (recorder_) recorder_->after_tick();
  busy_ = false;
  flush();
  if (form_.Timer1.starts() != starts || !form_.Timer1.enabled()) {
    kept_.reset();
    return;
  }
  // The move of the new tick goes to the tap that waited for it, else to
  // the arrow held down last, so a held arrow walks at the pace of the
  // world rather than of the desktop's key repeat.
  if (kept_) {
    const Tap tap = *kept_;
    kept_.reset();
    hand_over(tap.qt_key, tap.modifiers, false);
  } else if (!held_.empty()) {
    hand_over(held_.back(), modifiers_, false);
  }
}

void GameView::keyPressEvent(QKeyEvent* event) {
  event->accept();
  // The desktop's repeat of a held arrow is ignored: the tick repeats it.
  if (event->isAutoRepeat() && is_arrow(event->key())) return;
  press_key(event->key(), event->modifiers());
}

void GameView::keyReleaseEvent(QKeyEvent* event) {
  event->accept();
  if (event->isAutoRepeat()) return;
  release_key(event->key(), event->modifiers());
}

void GameView::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  forget_keys();
}

void GameView::closeEvent(QCloseEvent* event) {
  if (form_.FormCloseQuery())
    event->accept();
  else
    event->ignore();
}

void GameView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The keys go to the game from the start, with or without a window
  // manager to hand over the focus.
  activateWindow();
  setFocus(Qt::ActiveWindowFocusReason);
}

void GameView::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  for (const QRect& rect : event->region()) paint_rect(painter, rect);
  if (on_paint) on_paint(event->region());
}

void GameView::paint_label(QPainter& painter, const Label& label, const QColor& colour,
                           int pixel_height, bool centred) {
  const QRect area = area_of(label);
  if (area.isEmpty()) return;
  painter.save();
  painter.setClipRect(area, Qt::IntersectClip);
  painter.setFont(label_font(pixel_height, centred));
  painter.setPen(colour);
  painter.drawText(area, (centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop,
                   label.caption);
  painter.restore();
}

void GameView::paint_rect(QPainter& painter, const QRect& rect) {
  painter.setClipRect(rect);
  painter.fillRect(rect, Qt::black);

  const QRect board = area_of(form_.Image1);
  const QRect board_part = board & rect;
  if (!board_part.isEmpty())
    painter.drawImage(board_part.topLeft(), form_.Image1.image,
                      board_part.translated(-board.topLeft()));

  // The title picture holder stretches what it holds to its own size.
  const QRect title = area_of(form_.image2);
  if (title.intersects(rect) && !form_.image2.image.isNull()) {
    if (form_.image2.image.size() == title.size()) {
      const QRect part = title & rect;
      painter.drawImage(part.topLeft(), form_.image2.image, part.translated(-title.topLeft()));
    } else {
      painter.setRenderHint(QPainter::SmoothPixmapTransform);
      painter.drawImage(title, form_.image2.image);
      painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    }
  }

  const QRect caption = area_of(form_.Label9);
  if (caption.intersects(rect)) {
    painter.fillRect(caption, blue);
    paint_label(painter, form_.Label9, Qt::white, 21, true);
  }
  const QRect bar = area_of(form_.Gauge1);
  if (bar.intersects(rect)) {
    painter.fillRect(bar, aqua);
    const Gauge& gauge = form_.Gauge1;
    if (gauge.maximum > 0 && gauge.progress > 0) {
      const int filled = static_cast<int>(static_cast<qint64>(bar.width()) *
                                          qMin(gauge.progress, gauge.maximum) / gauge.maximum);
      painter.fillRect(QRect(bar.left(), bar.top(), filled, bar.height()), blue);
    }
  }

  const QRect panel = area_of(form_.Panel1);
  if (!panel.intersects(rect)) return;
  painter.fillRect(panel & rect, Qt::black);
  if (!banner_.isEmpty() && banner_area().intersects(rect)) {
    painter.save();
    painter.setClipRect(banner_area() & rect);
    painter.setFont(label_font(11));
    painter.setPen(Qt::white);
    painter.drawText(banner_area().adjusted(0, 7, 0, 0), Qt::AlignLeft | Qt::AlignTop, banner_);
    painter.restore();
  }
  for (const Picture* strip : {&form_.Image4, &form_.Image5}) {
    const QRect area = area_of(*strip);
    if (area.intersects(rect)) painter.drawImage(area, strip->image);
  }
  paint_label(painter, form_.Label4, lime, 11, false);
  paint_label(painter, form_.Label14, lime, 11, false);
  paint_label(painter, form_.Label7, Qt::white, 11, false);
  paint_label(painter, form_.Label2, aqua, 11, false);
  paint_label(painter, form_.Label10, yellow, 11, false);
  paint_label(painter, form_.Label11, olive, 11, false);
}

}  // namespace delvaro
