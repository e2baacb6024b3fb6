#pragma once
// What a player has reached: the levels they have played, and for each
// level won the best par (ticks, bombs laid, lives lost) with its tape. It
// lives in a small file in the game's folder:
//   # Delvaro progress, format 1
//   reached 3
//   reached level2.bmp 9f86d0...            (a picture of the player's own)
//   best 1 412 2 0 20270102-220501-level1.tape
//   best level2.bmp 9f86d0... 88 0 1 20270102-221000-own-level2.tape
// The file is read whole and checked before it is used; a damaged one is
// set aside (said in one line on standard error) and written anew.

#include <QByteArray>
#include <QString>
#include <map>
#include <optional>
#include <utility>

#include "sim/tape.h"

namespace delvaro::sim {

struct Par {
  int ticks = 0;
  int bombs_laid = 0;
  int lives_lost = 0;
  QString tape;  // the tape's file name in the tapes folder

  // Fewest ticks, then fewest bombs laid, then fewest lives lost.
  bool better_than(const Par& other) const;
  bool operator==(const Par&) const = default;
};

struct ProgressRead;

class Progress {
 public:
  static constexpr qint64 max_bytes = 64 * 1024;

  static ProgressRead parse(const QByteArray& bytes);
  QByteArray bytes() const;

  bool reached(const TapeLevel& level) const { return levels_.contains(key(level)); }
  // True when it was not reached before.
  bool reach(const TapeLevel& level);
  std::optional<Par> best(const TapeLevel& level) const;
  // Keeps the par when the level has none yet or it is better; true then.
  bool offer(const TapeLevel& level, const Par& par);

  bool operator==(const Progress&) const = default;

 private:
  using Key = std::pair<int, std::pair<QString, QByteArray>>;
  static Key key(const TapeLevel& level) { return {level.number, {level.picture, level.sha256}}; }
  // Every level reached, with its best par once won.
  std::map<Key, std::optional<Par>> levels_;
};

struct ProgressRead {
  std::optional<Progress> progress;
  QString error;  // "LINE: why" when refused
};

// The progress file of the game's folder, read once at start and written
// whole after every change. A file that cannot be written is said once on
// standard error; the game plays on with what it holds in memory.
class ProgressFile {
 public:
  explicit ProgressFile(QString path);

  const Progress& progress() const { return progress_; }
  void reach(const TapeLevel& level);
  void offer(const TapeLevel& level, const Par& par);

  // What was said on standard error, for the tests.
  const QStringList& said() const { return said_; }

 private:
  void write();
  void say(const QString& line);

  QString path_;
  Progress progress_;
  bool complained_ = false;
  QStringList said_;
};

// Follows the tapes of a game as they start and end, and keeps in the
// progress file the levels reached and the par of every level won: its
// tape's ticks and bombs, and the lives lost in that level of that game
// before it was won.
class ProgressKeeper {
 public:
  explicit ProgressKeeper(ProgressFile& file) : file_(file) {}

  // `again`: the level built anew for a life just lost in it, whose count
  // goes on; any other start counts from nothing.
  void started(const TapeHeader& header, bool again);
  // `tape_name` is the file name the tape was kept under (empty if none).
  void finished(const TapeHeader& header, const QString& tape_name);

 private:
  ProgressFile& file_;
  std::optional<TapeLevel> level_;
  int lives_lost_ = 0;
};

}  // namespace delvaro::sim
