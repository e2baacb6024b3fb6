#pragma once
// Tapes: one level as it was played, kept as a script of the runner's own
// language. The core never reads a clock, so the keys it was handed, the
// answers given to its questions and the ticks between them are the whole
// of a level; a tape is therefore a solution, and a solution a tape.
//
// A tape opens with comment lines that say what it is:
//   # Delvaro tape, format 1
//   # level: 3                                   (a built-in level), or
//   # level: level3.bmp sha256 <64 hex digits>   (a picture of the player's own)
//   # start: lives 3, bombs 5
//   # outcome: won at tick 412
//   # bombs laid: 2
//   # date: 2027-01-02 22:05:01 UTC
//   # game: delvaro 1.0
// and then holds only key, answer and tick lines.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "sim/script.h"
#include "world/game_window.h"

namespace delvaro::sim {

inline constexpr int tape_format = 1;
// A tape longer than this is no game a player played: hours of ticks.
inline constexpr qsizetype tape_max_bytes = 4 << 20;

// How a level in play was left.
enum class Outcome {
  won,        // the last diamond and enemy gone
  life_lost,  // a fatal event
  replayed,   // F2, at the cost of a life
  new_game,   // Enter, answered Yes
  quit,       // Esc, answered Yes
  loaded,     // a saved game loaded over it
};
// "won", "life lost", "replay", "new game", "quit", "load".
QString outcome_name(Outcome outcome);

struct TapeLevel {
  int number = 0;
  // For a picture of the player's own: its file name ("level3.bmp") and the
  // SHA-256 of its bytes, 64 lower-case hex digits. Empty for a built-in one.
  QString picture;
  QByteArray sha256;

  static TapeLevel built_in(int number) { return {number, {}, {}}; }
  bool external() const { return !picture.isEmpty(); }
  bool operator==(const TapeLevel&) const = default;
  // "level 3", or "level3.bmp".
  QString label() const;
};

struct TapeHeader {
  TapeLevel level;
  int lives = 0;  // at the level's start
  int bombs = 0;
  Outcome outcome = Outcome::won;
  int outcome_tick = 0;  // how many ticks had run when it came
  int bombs_laid = 0;
  QString date;     // "2027-01-02 22:05:01 UTC"
  QString version;  // the game's
};

// The header's comment lines, each ended by LF.
QByteArray header_lines(const TapeHeader& header);

struct Tape {
  TapeHeader header;
  std::vector<Command> commands;
};

struct ReadTape {
  std::optional<Tape> tape;
  QString error;  // when refused: "LINE: why", or why without a line
};

// A reader's error as a message about the file: "PATH:LINE: why", or
// "PATH: why" for one without a line.
QString error_in(const QString& path, const QString& error);

// Reads just the header from the first lines of a file; refuses anything
// that is not a tape's header as written above.
ReadTape read_tape_header(const QByteArray& bytes);
// Reads a whole tape: its header, then its commands, which may be key,
// answer and tick lines only (a tape that could write files is refused).
ReadTape read_tape(const QByteArray& bytes);
// The commands alone, under a header given for them (a solution's).
ReadTape read_tape_commands(const QByteArray& bytes, const TapeHeader& header);

// A file name a picture of the player's own may have: "level" + number +
// ".bmp", nothing that could lead out of the folder it is looked for in.
bool is_level_picture_name(const QString& name, int* number = nullptr);

// What of the game shows whether an event ended the level in play.
struct GameMark {
  std::uint32_t levels_built = 0;
  int level_number = 0;
  int lives = 0;
  int bombs = 0;
  bool quit = false;

  static GameMark of(const TForm1& form);
};

// How the level in play ended in one event, if it did. `key_code` is the
// key handed to the game, 0 for a tick; `first_answer` the answer to the
// first question asked during it.
std::optional<Outcome> level_end(const GameMark& before, const GameMark& after, int key_code,
                                 std::optional<bool> first_answer);

// Records what the core is handed while a level is in play, from the moment
// it is built until it ends, and hands over each finished tape. The front
// end calls it around every key and tick it gives the game.
class TapeRecorder {
 public:
  struct Finished {
    TapeHeader header;
    QByteArray bytes;  // the whole tape, header included
  };

  explicit TapeRecorder(const TForm1& form);

  void before_key(int key_code, ShiftState shift);
  // A question asked during the key was answered.
  void answered(bool yes);
  void after_key();
  void before_tick();
  void after_tick();

  bool recording() const { return recording_; }

  // A tape has begun: a level built from its picture (the header holds the
  // level and its start only); `again` when it is the same level built
  // anew for a life just lost in it.
  std::function<void(const TapeHeader&, bool again)> on_started;
  std::function<void(const Finished&)> on_finished;
  // The date a tape is finished on, and the game's version for its header.
  std::function<QDateTime()> clock = [] { return QDateTime::currentDateTimeUtc(); };
  QString version = QStringLiteral(DELVARO_VERSION);

 private:
  void after_event(int key_code);
  // Starts a tape when a level has just been built from its picture.
  void look_for_start(bool after_a_life = false);
  void flush_ticks();
  void finish(Outcome outcome);

  const TForm1& form_;
  GameMark mark_;
  std::uint32_t seen_builds_ = 0;
  bool recording_ = false;
  TapeHeader header_;
  QByteArray body_;
  int ticks_ = 0;
  int pending_ticks_ = 0;
  // The key being handed over, and the answers given while it was.
  int key_code_ = 0;
  ShiftState shift_;
  std::vector<bool> answers_;
};

}  // namespace delvaro::sim
