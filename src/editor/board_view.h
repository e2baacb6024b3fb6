#pragma once
// The board on the editor's screen: the document's board picture, zoomed to
// fit or at 1x / 2x, an optional grid, and the mouse turned into the
// drawing tools' strokes.

#include <QWidget>
#include <functional>
#include <optional>

#include "editor/level_document.h"

namespace delvaro::editor {

enum class Tool { pencil, line, rectangle, filled_rectangle, flood_fill, pick };

class BoardView : public QWidget {
  Q_OBJECT

 public:
  explicit BoardView(LevelDocument& document, QWidget* parent = nullptr);

  // 0 zooms to fit the space given; 1 and 2 show 30 or 60 pixels a cell.
  void set_zoom(int zoom);
  int zoom() const { return zoom_; }
  void set_grid(bool on);
  bool grid() const { return grid_; }

  Tool tool = Tool::pencil;
  // The kinds the left and the right button paint with.
  Cell primary = wall;
  Cell secondary = empty;

  // Pixels a cell now.
  double scale() const;
  // The cell under a point of the widget, if it is on the board.
  std::optional<QPoint> cell_at(QPointF point) const;
  // The widget's rectangle of a cell.
  QRectF cell_area(QPoint cell) const;

  QSize sizeHint() const override;

  // The pick tool chose a kind for a button.
  std::function<void(Cell kind, bool primary)> on_pick;

 Q_SIGNALS:
  // The cell under the pointer, or none.
  void hovered(std::optional<QPoint> cell);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  QPointF origin() const;
  void repaint_cells(const QRect& board_area);
  std::vector<QPoint> shape_cells(QPoint to) const;

  LevelDocument& document_;
  int zoom_ = 0;
  bool grid_ = false;
  // The tool's drag: where it began and with which kind.
  std::optional<QPoint> anchor_;
  QPoint last_;
  Cell drag_kind_ = wall;
  // The line or rectangle being dragged, shown before it is painted.
  std::vector<QPoint> preview_;
};

}  // namespace delvaro::editor
