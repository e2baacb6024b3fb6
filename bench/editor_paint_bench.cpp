// What painting costs the editor: one pencil stroke across the whole
// 60 x 40 board, a mouse move a cell, each change drawn with the game's
// drawing, counted, checked for warnings and repainted before the next
// move; against repainting the whole board once. On the offscreen platform.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>

#include "editor/editor_window.h"

namespace delvaro::editor {
namespace {

EditorWindow& window() {
  static EditorWindow* w = [] {
    auto* made = new EditorWindow;  // lives until the program ends
    made->resize(1200, 860);
    made->show();
    QApplication::processEvents();
    return made;
  }();
  return *w;
}

void mouse(BoardView& view, QEvent::Type type, QPoint cell) {
  const QPointF at = view.cell_area(cell).center();
  QMouseEvent event(
      type, at, view.mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&view, &event);
}

// state.range(0): the zoom (0 fits the window, 2 is 60 pixels a cell).
void StrokeAcrossTheBoard(benchmark::State& state) {
  EditorWindow& w = window();
  BoardView& view = w.board_view();
  view.set_zoom(static_cast<int>(state.range(0)));
  QApplication::processEvents();
  w.set_tool(Tool::pencil);
  bool stone_row = false;
  std::int64_t cells = 0;
  for (auto _ : state) {
    // Stone and earth by turns, so that every stroke changes every cell.
    stone_row = !stone_row;
    w.choose_kind(stone_row ? stone : earth, true);
    mouse(view, QEvent::MouseButtonPress, {1, 20});
    for (int column = 2; column < columns - 1; ++column) {
      mouse(view, QEvent::MouseMove, {column, 20});
      QApplication::processEvents();
    }
    mouse(view, QEvent::MouseButtonRelease, {columns - 2, 20});
    QApplication::processEvents();
    cells += columns - 2;
  }
  state.counters["per_cell"] = benchmark::Counter(
      static_cast<double>(cells), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(StrokeAcrossTheBoard)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);

void RepaintWholeBoard(benchmark::State& state) {
  EditorWindow& w = window();
  BoardView& view = w.board_view();
  view.set_zoom(static_cast<int>(state.range(0)));
  QApplication::processEvents();
  for (auto _ : state) {
    view.repaint();
  }
}
BENCHMARK(RepaintWholeBoard)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace delvaro::editor
