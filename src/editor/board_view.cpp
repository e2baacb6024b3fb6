/*
 * Draws the level board in a widget and turns mouse input into edits of a LevelDocument that it
 * refers to but does not own. Mapping between widget points and board cells goes through scale()
 * and origin(), so painting and hit testing agree at each zoom. A press sets anchor_, moves
 * advance last_, and a release commits the drag and resets anchor_; flood fill and pick finish in
 * the press itself. The pencil writes to the document as it moves, while the line and the
 * rectangles stay in preview_ until the release.
 */
#include "editor/board_view.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "editor/language.h"

namespace delvaro::editor {

BoardView::BoardView(LevelDocument& document, QWidget* parent)
    : QWidget(parent), document_(document) {
  // Without tracking, Qt reports moves only while a button is held, and hovered() would fall
  // silent between drags.
  setMouseTracking(true);
  // Qt no longer clears the background once this is set, so paintEvent has to fill the whole
  // exposed area itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // The lower bound also keeps a fitted scale() above zero, and cell_at divides by it.
  setMinimumSize(columns * 4, rows * 4);
  connect(&document_, &LevelDocument::cells_changed, this, &BoardView::repaint_cells);
  connect(&document_, &LevelDocument::board_replaced, this, [this] { update(); });
}

void BoardView::set_zoom(int zoom) {
  zoom_ = zoom;
  if (zoom_ == 0) {
    // setFixedSize pins both limits, so both are set again here; with the old maximum left, the
    // view could not grow to fill its space.
    setMinimumSize(columns * 4, rows * 4);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  } else {
    setFixedSize(board_width * zoom_, board_height * zoom_);
  }
  updateGeometry();
  update();
}

void BoardView::set_grid(bool on) {
  grid_ = on;
  update();
}

QSize BoardView::sizeHint() const {
  if (zoom_ == 0) return QSize(board_width / 2, board_height / 2);
  return QSize(board_width * zoom_, board_height * zoom_);
}

double BoardView::scale() const {
  if (zoom_ != 0) return zoom_;
  // The tighter side decides: a widget of half the board's width and its full height gives 0.5.
  return std::min(static_cast<double>(width()) / board_width,
                  static_cast<double>(height()) / board_height);
}

QPointF BoardView::origin() const {
  // Fitted, the board is centred in the space it has.
  const double s = scale();
  return QPointF((width() - board_width * s) / 2, (height() - board_height * s) / 2);
}

std::optional<QPoint> BoardView::cell_at(QPointF point) const {
  const QPointF at = (point - origin()) / (scale() * cell_size);
  // Floor, not a plain cast: at scale 1 a point 10 pixels left of the board gives -0.33, which
  // floors to -1 and is off the board, where a cast would make it column 0.
  const QPoint cell(static_cast<int>(std::floor(at.x())), static_cast<int>(std::floor(at.y())));
  if (!LevelBoard::on_board(cell)) return std::nullopt;
  return cell;
}

QRectF BoardView::cell_area(QPoint cell) const {
  const double side = scale() * cell_size;
  return QRectF(origin() + QPointF(cell.x() * side, cell.y() * side), QSizeF(side, side));
}

// Takes board pixels, not cells, so callers holding cells multiply by cell_size first.
void BoardView::repaint_cells(const QRect& board_area) {
  // Only the changed cells, and a pixel round them for the scaled edges.
  const double s = scale();
  const QPointF o = origin();
  const QRectF area(o + QPointF(board_area.x() * s, board_area.y() * s),
                    QSizeF(board_area.width() * s, board_area.height() * s));
  update(area.toAlignedRect().adjusted(-1, -1, 1, 1));
}

void BoardView::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.fillRect(event->rect(), palette().color(QPalette::Window));
  const double s = scale();
  const QRectF target(origin(), QSizeF(board_width * s, board_height * s));
  // Only the part of the picture the paint needs.
  const QRectF wanted = QRectF(event->rect()) & target;
  if (!wanted.isEmpty()) {
    // Maps the exposed part back to picture pixels: at scale 0.5, a paint starting 15 pixels into
    // the board reads from picture pixel 30.
    const QRectF source((wanted.topLeft() - target.topLeft()) / s, wanted.size() / s);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, s < 1);
    painter.drawImage(wanted, document_.picture(), source);
  }
  if (grid_) {
    painter.setPen(QColor(255, 255, 255, 60));
    const double side = s * cell_size;
    // Starts at 1 because only the lines between cells are drawn, not the outer edge.
    for (int column = 1; column < columns; ++column)
      painter.drawLine(QPointF(target.left() + column * side, target.top()),
                       QPointF(target.left() + column * side, target.bottom()));
    for (int row = 1; row < rows; ++row)
      painter.drawLine(QPointF(target.left(), target.top() + row * side),
                       QPointF(target.right(), target.top() + row * side));
  }
  if (!preview_.empty()) {
    painter.setPen(QPen(Qt::white, 1, Qt::DashLine));
    painter.setBrush(Qt::NoBrush);
    for (const QPoint cell : preview_) painter.drawRect(cell_area(cell).adjusted(1, 1, -1, -1));
  }
}

// Needs anchor_ set, since it is dereferenced unchecked; tools without a shape get an empty list.
std::vector<QPoint> BoardView::shape_cells(QPoint to) const {
  switch (tool) {
    case Tool::line:
      return line_cells(*anchor_, to);
    case Tool::rectangle:
      return rectangle_cells(*anchor_, to, false);
    case Tool::filled_rectangle:
      return rectangle_cells(*anchor_, to, true);
    default:
      return {};
  }
}

void BoardView::mousePressEvent(QMouseEvent* event) {
  const bool left = event->button() == Qt::LeftButton;
  if (!left && event->button() != Qt::RightButton) return;
  const std::optional<QPoint> cell = cell_at(event->position());
  // A second button pressed during a drag is ignored here, so anchor_ and drag_kind_ stay those of
  // the first.
  if (!cell || anchor_) return;
  drag_kind_ = left ? primary : secondary;
  switch (tool) {
    case Tool::pick:
      if (on_pick) on_pick(document_.board().at(*cell), left);
      return;
    case Tool::flood_fill:
      document_.paint(flood_cells(document_.board(), *cell), drag_kind_,
                      say(Text::editor_tool_flood_fill));
      return;
    case Tool::pencil:
      anchor_ = *cell;
      last_ = *cell;
      document_.begin_stroke(drag_kind_);
      document_.stroke_to({*cell});
      return;
    default:
      // Set before shape_cells, which starts the shape from it.
      anchor_ = *cell;
      last_ = *cell;
      preview_ = shape_cells(*cell);
      update();
      return;
  }
}

void BoardView::mouseMoveEvent(QMouseEvent* event) {
  const std::optional<QPoint> cell = cell_at(event->position());
  Q_EMIT hovered(cell);
  if (!anchor_) return;
  // Off the board the drag holds to the nearest cell.
  const QPointF at = (event->position() - origin()) / (scale() * cell_size);
  const QPoint clamped(std::clamp(static_cast<int>(std::floor(at.x())), 0, columns - 1),
                       std::clamp(static_cast<int>(std::floor(at.y())), 0, rows - 1));
  if (clamped == last_) return;
  if (tool == Tool::pencil) {
    // A fast mouse skips cells; the stroke joins them.
    document_.stroke_to(line_cells(last_, clamped));
  } else {
    const QRect before = QRect(*anchor_, last_).normalized();
    preview_ = shape_cells(clamped);
    const QRect after = QRect(*anchor_, clamped).normalized();
    const QRect both = before | after;
    repaint_cells(QRect(both.topLeft() * cell_size, both.size() * cell_size));
  }
  // The clamped cell is kept, so a release off the board still ends the shape at the edge.
  last_ = clamped;
}

void BoardView::mouseReleaseEvent(QMouseEvent* event) {
  // The drag ends with the first button let go.
  if (!anchor_ || !(event->button() & (Qt::LeftButton | Qt::RightButton))) return;
  if (tool == Tool::pencil) {
    document_.end_stroke();
  } else {
    // Computed while anchor_ still holds the start; the reset has to stay last.
    const std::vector<QPoint> cells = shape_cells(last_);
    preview_.clear();
    update();
    const QString what = tool == Tool::line        ? say(Text::editor_tool_line)
                         : tool == Tool::rectangle ? say(Text::editor_tool_rectangle)
                                                   : say(Text::editor_tool_filled_rectangle);
    document_.paint(cells, drag_kind_, what);
  }
  anchor_.reset();
}

void BoardView::leaveEvent(QEvent*) {
  Q_EMIT hovered(std::nullopt);
}

}  // namespace delvaro::editor
