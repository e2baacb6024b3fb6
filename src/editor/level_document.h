#pragma once
// The level open in the editor: its board, drawn cell by cell with the
// game's own sprites and drawing onto a board picture like the game's, the
// undo history of every change, and whether it has been won in test play.

#include <QObject>
#include <QRect>
#include <QUndoStack>
#include <optional>
#include <vector>

#include "editor/level_board.h"
#include "platform/headless_host.h"
#include "world/game_window.h"

namespace delvaro::editor {

// How a test play won the level: what the winning tape shows.
struct Par {
  int ticks = 0;
  int bombs_laid = 0;
  bool operator==(const Par&) const = default;
};

// One cell's change.
struct CellChange {
  QPoint cell;
  Cell before;
  Cell after;
};

class LevelDocument : public QObject {
  Q_OBJECT

 public:
  LevelDocument();

  const LevelBoard& board() const { return board_; }
  // The board picture, 1800 x 1200, as the game draws the level's start.
  const QImage& picture() const { return canvas_.Image1.image; }
  QUndoStack& undo_stack() { return undo_; }

  // Starts anew from a board: the history is emptied and every cell drawn.
  void reset(const LevelBoard& board);

  // Paints `cells` with `kind` as one step of the history named `what`.
  // Cells off the board and cells already of that kind are left out; a
  // step that would change nothing is not made.
  void paint(const std::vector<QPoint>& cells, Cell kind, const QString& what);

  // A pencil stroke: every cell painted at once, the whole stroke one step.
  void begin_stroke(Cell kind);
  void stroke_to(const std::vector<QPoint>& cells);
  void end_stroke();
  bool in_stroke() const { return stroke_.has_value(); }

  // Set when a test play has won the board as it is now; any change drops it.
  const std::optional<Par>& cleared() const { return cleared_; }
  void set_cleared(const Par& par);

  // Sets cells without history; for the undo steps.
  void apply(const std::vector<CellChange>& changes, bool forward);

 Q_SIGNALS:
  // Board cells changed, as a rectangle of board pixels.
  void cells_changed(const QRect& area);
  // The whole board (a new one, or the cleared mark).
  void board_replaced();
  void cleared_changed();

 private:
  void draw(QPoint cell);
  void drop_cleared();

  LevelBoard board_;
  HeadlessHost host_;
  // The game's window object, used for its board picture and its drawing.
  TForm1 canvas_;
  QUndoStack undo_;
  std::optional<Par> cleared_;
  struct Stroke {
    Cell kind;
    std::vector<CellChange> changes;
  };
  std::optional<Stroke> stroke_;
};

}  // namespace delvaro::editor
