#pragma once
// The timing check of the levels' solutions, and the measures of a level
// that say how much of it is puzzle and how much is chore.
//
// A wait is a run of two or more ticks before a key. Each wait is played one
// tick shorter and one tick longer, then two and three, the following wait
// taking the difference back so that the later keys come on their own ticks:
// how far the wait can move each way and still win the level (lose no life
// the solution does not declare) is its slack. A wait that cannot move by one
// tick, one way or the other, is a single-tick window: a player has to hit
// one tick out of several, which no one can see coming. A single tick before
// a key is a deadline (the key must come at once, and never too early) and is
// not moved.

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

#include "sim/replay.h"
#include "sim/script.h"

namespace delvaro::sim {

// The largest move tried, each way.
inline constexpr int max_slack = 3;

struct Wait {
  std::size_t key = 0;  // the command the wait leads to
  int line = 0;         // that key's line in the solution
  int tick = 0;         // the ticks of the level played before the key
  int length = 0;       // ticks
};

std::vector<Wait> find_waits(const std::vector<Command>& commands);

struct WaitTiming {
  Wait wait;
  int earlier = 0;  // ticks it may come sooner, 0 ... max_slack
  int later = 0;
  bool window() const { return earlier == 0 || later == 0; }
};

// One level to check: how the game comes into it and the solution that
// plays it from its build to its completion.
struct LevelToTime {
  int level = 0;
  int lives = 3;
  int bombs = 5;
  bool last_level = false;
  QString name;  // the solution's file, in messages
  QByteArray solution;
  // The world hash the level must start with (its trace's build line), when
  // known: proof that the level is built here as the whole game builds it.
  QString start_hash;
};

struct LevelTiming {
  int level = 0;
  QString failure;  // set when the solution itself does not win the level
  int par = 0;      // ticks
  std::vector<WaitTiming> waits;
  // Diamonds whose 5 x 5 neighbourhood at the start is all earth besides.
  int loose_diamonds = 0;
  // Ticks of the par played after the last enemy died.
  int mop_up_ticks = 0;
  int earth_cells = 0;

  int windows() const;
  double mop_up_share() const { return par > 0 ? double(mop_up_ticks) / par : 0.0; }
  double earth_share() const;
};

// Checks the levels of one set: the built-in set, or, when `picture` names
// a level picture, that picture as the only level of an external set. The
// levels are shared out among `workers` games played side by side.
std::vector<LevelTiming> time_levels(const std::vector<LevelToTime>& levels,
                                     const QString& picture = QString(), int workers = 1);

// The level's lines of the timing check: its measures and waits, then each
// single-tick window with its line, its tick and its slack.
QString timing_report(const LevelTiming& level);

// The built-in levels as the whole game `replayed` came into them, with
// their solutions and the build lines of their traces from
// `options.levels_folder`: all the levels it played, or level `only`.
std::vector<LevelToTime> built_in_levels(const ReplayOptions& options, const ReplayResult& replayed,
                                         std::optional<int> only = std::nullopt);

}  // namespace delvaro::sim
