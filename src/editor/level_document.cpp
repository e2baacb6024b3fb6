/*
 * Keeps the board, its picture, the undo history and the cleared mark in step. paint() pushes a
 * step whose first redo changes the board; a pencil stroke changes it at once through stroke_to(),
 * and end_stroke() pushes the collected changes as already done. Both ways, and undo, pass through
 * apply(), which redraws, drops the mark and signals the changed area.
 */
#include "editor/level_document.h"

#include <QUndoCommand>

#include "editor/language.h"

namespace delvaro::editor {
namespace {

class PaintStep : public QUndoCommand {
 public:
  PaintStep(LevelDocument& document, std::vector<CellChange> changes, const QString& what,
            bool done)
      : QUndoCommand(what), document_(document), changes_(std::move(changes)), done_(done) {}

  void redo() override {
    // A stroke is already on the board when it is pushed.
    if (done_) {
      done_ = false;
      return;
    }
    document_.apply(changes_, true);
  }
  void undo() override { document_.apply(changes_, false); }

 private:
  LevelDocument& document_;
  std::vector<CellChange> changes_;
  bool done_;
};

}  // namespace

LevelDocument::LevelDocument()
    : host_({board_width, board_height + status_panel_height}), canvas_(host_) {
  reset(LevelBoard::new_board());
}

void LevelDocument::reset(const LevelBoard& board) {
  stroke_.reset();
  // The old steps hold cells of the board being replaced, so undoing one on the new board would
  // put foreign cells into it.
  undo_.clear();
  board_ = board;
  cleared_.reset();
  for (int column = 0; column < columns; ++column)
    for (int row = 0; row < rows; ++row)
      canvas_.draw_built_cell(column, row, board_.at({column, row}));
  Q_EMIT board_replaced();
  Q_EMIT cleared_changed();
}

void LevelDocument::draw(QPoint cell) {
  canvas_.draw_built_cell(cell.x(), cell.y(), board_.at(cell));
}

void LevelDocument::apply(const std::vector<CellChange>& changes, bool forward) {
  if (changes.empty()) return;
  QRect area;
  for (const CellChange& change : changes) {
    board_.set(change.cell, forward ? change.after : change.before);
    draw(change.cell);
    area |= QRect(change.cell * cell_size, QSize(cell_size, cell_size));
  }
  // Undo drops the mark too, and going back to a board that was won does not bring it back.
  drop_cleared();
  Q_EMIT cells_changed(area);
}

void LevelDocument::paint(const std::vector<QPoint>& cells, Cell kind, const QString& what) {
  std::vector<CellChange> changes;
  std::vector<bool> taken(columns * rows, false);
  for (const QPoint cell : cells) {
    if (!LevelBoard::on_board(cell) || board_.at(cell) == kind) continue;
    // The board stays unchanged until the push, so a repeated cell passes the test above; taken
    // keeps it to one entry.
    if (taken[cell.x() * rows + cell.y()]) continue;
    taken[cell.x() * rows + cell.y()] = true;
    changes.push_back({cell, board_.at(cell), kind});
  }
  if (changes.empty()) return;
  undo_.push(new PaintStep(*this, std::move(changes), what, false));
}

void LevelDocument::begin_stroke(Cell kind) {
  stroke_ = Stroke{kind, {}};
}

void LevelDocument::stroke_to(const std::vector<QPoint>& cells) {
  if (!stroke_) return;
  std::vector<CellChange> changes;
  for (const QPoint cell : cells) {
    if (!LevelBoard::on_board(cell) || board_.at(cell) == stroke_->kind) continue;
    changes.push_back({cell, board_.at(cell), stroke_->kind});
    // Set at once, so that a cell met twice in the stroke is changed once.
    board_.set(cell, stroke_->kind);
  }
  if (changes.empty()) return;
  apply(changes, true);
  stroke_->changes.insert(stroke_->changes.end(), changes.begin(), changes.end());
}

void LevelDocument::end_stroke() {
  if (!stroke_) return;
  std::vector<CellChange> changes = std::move(stroke_->changes);
  // Cleared before the push, so in_stroke() is already false when the history signals its change.
  stroke_.reset();
  if (changes.empty()) return;
  undo_.push(new PaintStep(*this, std::move(changes), say(Text::editor_tool_pencil), true));
}

void LevelDocument::set_cleared(const Par& par) {
  cleared_ = par;
  Q_EMIT cleared_changed();
}

void LevelDocument::drop_cleared() {
  if (!cleared_) return;
  cleared_.reset();
  Q_EMIT cleared_changed();
}

}  // namespace delvaro::editor
