#pragma once
// Playing a tape: command by command on a game window that has just built
// the tape's level (in the window when it is watched, headless when it is
// checked), and the check of a tape file by delvaro-replay --tape.

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "sim/tape.h"

namespace delvaro::sim {

class TapePlayer {
 public:
  // `queue_answer` hands the host the answer for the next question.
  TapePlayer(TForm1& form, std::vector<Command> commands, std::function<void(bool)> queue_answer);

  // Plays on until one tick has run or the tape is over; false when there
  // was nothing left to play.
  bool play_one_tick();
  // Plays everything that is left.
  void play_to_end();

  bool at_end() const { return next_ == commands_.size() && ticks_left_ == 0; }
  int ticks() const { return ticks_; }
  // How the level ended, once it has, and the line of the command it
  // ended on.
  std::optional<Outcome> outcome() const { return outcome_; }
  int outcome_line() const { return outcome_line_; }
  // Whether commands were left over after the level ended.
  bool played_past_the_end() const { return past_end_; }

 private:
  // Plays one command, or one tick of a tick command; true when a tick ran.
  bool play_step();
  void note_end(const GameMark& before, int key_code, std::optional<bool> first_answer, int line);

  TForm1& form_;
  std::vector<Command> commands_;
  std::function<void(bool)> queue_answer_;
  std::size_t next_ = 0;
  int ticks_left_ = 0;  // of the tick command in hand
  int tick_line_ = 0;
  int ticks_ = 0;
  std::deque<bool> answers_;  // queued since the last key
  std::optional<Outcome> outcome_;
  int outcome_line_ = 0;
  bool past_end_ = false;
};

// Builds the tape's level on `form` as a level of a new game with the
// tape's lives and bombs: a built-in one, or the picture `picture_bytes`
// already lying in the form's program folder under the tape's name.
void begin_tape_level(TForm1& form, const TapeHeader& header);

struct TapeCheck {
  bool passed = false;
  // One line: what the tape holds and whether the replay kept to it.
  QString message;
};

// Checks a tape file: reads it, rebuilds the level its header names (a
// picture of the player's own is looked for in `picture_folders` in turn,
// and must have the bytes the tape was made on), plays it headless and
// says whether the recorded outcome comes on the recorded tick.
TapeCheck check_tape(const QString& path, const QStringList& picture_folders);

// Where check_tape looks for a picture when told nothing: the game's
// folder the tape's tapes folder lies in, then the tape's own folder.
QStringList default_picture_folders(const QString& tape_path);

}  // namespace delvaro::sim
