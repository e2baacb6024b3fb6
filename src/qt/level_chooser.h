#pragma once
// The level chooser, opened with L on the title screen: the built-in levels
// (and the player's own set when there is one), each with its name, whether
// it has been reached and its best par. Enter begins a new game at a level
// reached, with a new game's lives and bombs; W watches the level's own
// solution and T the player's best tape of it, once it is reached; Esc goes
// back to the title.

#include <QString>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

#include "sim/progress.h"
#include "sim/tape.h"
#include "sim/tape_shelf.h"

namespace delvaro {

class GameView;
class SoundPlayer;
class TapeKeeper;
class Watch;

struct ChooserEntry {
  sim::TapeLevel level;
  QString name;
  bool reached = false;
  std::optional<sim::Par> best;
  QString best_tape;  // the path of the player's best won tape, if any
};

// The built-in levels, then the player's own set in the game's folder
// (level1.bmp, level2.bmp, ... up to the first missing one).
std::vector<ChooserEntry> chooser_entries(const sim::Progress& progress,
                                          const sim::TapeShelf& shelf, const QString& game_folder);

class LevelChooser : public QWidget {
 public:
  LevelChooser(TForm1& form, GameView& view, const TapeKeeper& tapes, SoundPlayer* sounds);
  ~LevelChooser() override;

  // Shows the chooser over the title screen.
  void open();
  // What a key does here; what keyPressEvent does.
  void press(int qt_key);

  const std::vector<ChooserEntry>& entries() const { return entries_; }
  int selected() const { return selected_; }
  // The watching in progress, if any.
  Watch* watch() const { return watch_.get(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void back_to_title();
  void start_game();
  void start_watch(bool own_tape);

  TForm1& form_;
  GameView& view_;
  const TapeKeeper& tapes_;
  SoundPlayer* sounds_;
  std::vector<ChooserEntry> entries_;
  int selected_ = 0;
  int first_shown_ = 0;
  std::unique_ptr<Watch> watch_;
};

}  // namespace delvaro
