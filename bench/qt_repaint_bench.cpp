// What one tick costs the screen: repainting the cells it changed against
// repainting the whole window, on the offscreen platform with built-in
// level 1 in play.

#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <memory>

#include "qt/game_view.h"
#include "qt/qt_host.h"

namespace delvaro {
namespace {

struct Screen {
  Screen() {
    // A lost life or a finished level is answered at once.
    host.run_box = [](QMessageBox& box) -> QAbstractButton* {
      return box.buttons().isEmpty() ? nullptr : box.buttons().front();
    };
    form.FormCreate();
    view.show();
    form.image2.visible = false;
    form.Panel1.visible = true;
    TForm1::set_counter(form.Label4, 1000000);
    TForm1::set_counter(form.Label14, 5);
    form.level_number = 1;
    form.startlevel();
    settle();
  }
  void settle() {
    view.flush();
    QApplication::processEvents();
  }
  QtHost host;
  TForm1 form{host};
  GameView view{form, host};
};

Screen& screen() {
  static Screen* s = new Screen;  // lives until the program ends
  return *s;
}

void RepaintAfterOneTick(benchmark::State& state) {
  Screen& s = screen();
  double area = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (!s.form.Timer1.enabled()) s.form.Timer1.set_enabled(true);
    s.form.Timer1Timer();
    state.ResumeTiming();
    const QRegion region = s.view.flush();
    QApplication::processEvents();
    for (const QRect& r : region) area += double(r.width()) * r.height();
  }
  state.counters["pixels"] = benchmark::Counter(area, benchmark::Counter::kAvgIterations);
}
BENCHMARK(RepaintAfterOneTick);

void RepaintWholeScreen(benchmark::State& state) {
  Screen& s = screen();
  for (auto _ : state) {
    s.view.update();
    QApplication::processEvents();
  }
  state.counters["pixels"] = double(s.view.width()) * s.view.height();
}
BENCHMARK(RepaintWholeScreen);

}  // namespace
}  // namespace delvaro
