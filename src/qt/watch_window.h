#pragma once
// Watching a tape, or a built-in level's solution, in a game window of its
// own at the game's pace and with its sound. The tape's keys and answers go
// to that window's game; the player's keys never do: Space pauses and goes
// on, Right plays one tick while paused, + and - set the speed (x1, x2, x4,
// x8), Esc ends the watching. Nothing is saved, recorded or counted as
// progress, and a quit on the tape ends the watching, not the game.

#include <QString>
#include <QTimer>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

#include "qt/game_view.h"
#include "qt/qt_host.h"
#include "sim/tape.h"
#include "sim/tape_play.h"

namespace delvaro {

class SoundPlayer;

// The host of the watched game: questions take the tape's answers, and
// nothing can end the program from inside the tape.
class WatchHost : public QtHost {
 public:
  bool ask(const QString& text, bool russian) override;
  void terminate() override { quit = true; }

  std::deque<bool> answers;
  bool quit = false;
};

class Watch {
 public:
  enum class Kind { tape, solution };

  Watch(const sim::Tape& tape, Kind kind, SoundPlayer* sounds, bool russian);
  ~Watch();
  Watch(const Watch&) = delete;
  Watch& operator=(const Watch&) = delete;

  // Shows the window over the whole screen, builds the level and starts
  // playing.
  void start();

  // Called once Esc has ended the watching.
  std::function<void()> on_end;

  static constexpr int speeds[] = {1, 2, 4, 8};
  int speed() const { return speeds[speed_index_]; }
  bool paused() const { return paused_; }
  bool over() const { return player_.at_end() || host_.quit; }
  int ticks() const { return player_.ticks(); }
  GameView& view() { return view_; }
  const TForm1& form() const { return form_; }

 private:
  bool key(int qt_key);
  void step();
  void set_pace();
  void show_banner();

  sim::TapeHeader header_;
  Kind kind_;
  WatchHost host_;
  TForm1 form_;
  GameView view_;
  sim::TapePlayer player_;
  QTimer pace_;
  int speed_index_ = 0;
  bool paused_ = false;
  bool busy_ = false;
};

// Reads a file to watch for `delvaro --watch`, or says in one line why it
// cannot be watched. A tape of a picture of the player's own needs that
// picture in the game's folder (ending with a separator), unchanged.
struct WatchFile {
  std::optional<sim::Tape> tape;
  Watch::Kind kind = Watch::Kind::tape;
  QString error;
};
WatchFile read_watch_file(const QString& path, const QString& game_folder);

}  // namespace delvaro
