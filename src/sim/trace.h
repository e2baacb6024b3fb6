#pragma once
// The trace of a game: one line per tick of the world, and one for every
// level built. A line carries the tick number within its level, the level,
// a hash of everything the rules keep (grid, object tables, blast queues,
// counters, player, board place), the counters and the player in clear, and
// the cells whose code changed since the line before. Two runs of the same
// script give the same trace; when a change to the rules moves a recorded
// game off its course, comparing the traces names the first tick where the
// worlds part and what differs there.
//
//   build level=3 hash=0f3a... lives=3 bombs=5 diamonds=24 yellow=37 olive=32 player=930,120
//   tick 1 level=3 hash=93c1... lives=3 bombs=5 diamonds=24 yellow=37 olive=32 player=930,150 |
//   31,5=0 31,4=1 12,9^6
//
// After the bar: "column,row=code" for a cell whose code changed, and for an
// object that stayed in its cell while its state changed, "column,row^d" for
// an enemy's new heading d or "column,row~f" for a stone, bomb or diamond
// starting (1) or ending (0) a fall.
// A tick that ends its level (the next one is built in it) is written as its
// tick line without cells, followed by the build line of the new level.

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>

#include "world/cells.h"

namespace delvaro {
class TForm1;
}

namespace delvaro::sim {

// The hash of the world as the rules see it, 64-bit FNV-1a.
std::uint64_t world_hash(const TForm1& form);

class Trace {
 public:
  // After every tick of the world.
  void after_tick(const TForm1& form, QStringList& out);
  // After every other event (a key, a dialog button): writes the build line
  // of a level that the event built.
  void after_event(const TForm1& form, QStringList& out);

 private:
  void start_level(const TForm1& form, QStringList& out);

  std::uint32_t builds_seen_ = 0;
  int ticks_ = 0;  // ticks since the level in play was built
  std::array<std::uint8_t, columns * rows> grid_{};
  // The heading or falling byte of the object in each cell, or none.
  std::array<std::uint8_t, columns * rows> attributes_{};
};

// What one trace line says, read back for comparison.
struct TraceLine {
  bool build = false;
  int tick = 0;
  QString level;
  QString hash;
  QStringList counters;  // "name=value", lives to player
  QStringList cells;     // "column,row=code", "column,row^heading", "column,row~falling"
};

std::optional<TraceLine> parse_trace_line(const QString& line);

// The first difference between two traces of the same level, as a sentence
// ("tick 17: cell (12,5) is empty (0), the trace expects stone (5)"), or an
// empty text when they are the same.
QString first_difference(const QStringList& expected, const QStringList& actual);

}  // namespace delvaro::sim
