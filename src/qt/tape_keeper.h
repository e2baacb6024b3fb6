#pragma once
// Every level played in the window, kept on tape: the recorder hears every
// key, answer and tick the game is handed, and each finished tape goes
// into the tapes folder in the game's folder. What the tapes show of the
// player's progress (levels reached, the best par of each level won) goes
// into the progress file beside it.

#include <QString>

#include "sim/progress.h"
#include "sim/tape.h"
#include "sim/tape_shelf.h"

namespace delvaro {

class GameView;
class QtHost;

class TapeKeeper {
 public:
  TapeKeeper(const TForm1& form, QtHost& host, GameView& view);
  ~TapeKeeper();
  TapeKeeper(const TapeKeeper&) = delete;
  TapeKeeper& operator=(const TapeKeeper&) = delete;

  const sim::TapeShelf& shelf() const { return shelf_; }
  const sim::ProgressFile& progress() const { return progress_; }
  // The last tape written, for the tests.
  const QString& last_written() const { return last_written_; }

 private:
  QtHost& host_;
  GameView& view_;
  sim::TapeRecorder recorder_;
  sim::TapeShelf shelf_;
  sim::ProgressFile progress_;
  sim::ProgressKeeper progress_keeper_{progress_};
  QString last_written_;
  bool complained_ = false;
};

}  // namespace delvaro
