#pragma once
// The limits every built-in level is held to, and the list of levels that
// do not meet them yet.
//
//   loose      diamonds in plain earth (loose_diamonds): at most 4
//   mop-up     per cent of the par played after the last enemy died: at most 25
//   earth      per cent of the board that is plain earth: at most 80, unless
//              the level's header gives a reason ("; Earth: REASON")
//   windows    single-tick windows: none in levels 2 to 10, at most 2 in
//              levels 11 to 20; level 1 is free
//   unnamed    windows of levels 11 to 20 that the header does not name
//              ("; Timing: line N WHAT THE PLAYER TIMES", N the key's line in
//              the solution): none
//
// A header's "; Timing:" line must name a window that is there.
//
// The list of levels still short of a limit has one line per level with the
// figures that break a limit, as they stand:
//   level 6: loose 16, mop-up 44.1
// A level breaks the check when it breaks a limit that its line does not
// list, when a listed figure gets worse, and when a listed figure meets its
// limit (the line must then lose it, and a level that meets every limit
// leaves the list).

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <map>
#include <optional>
#include <vector>

#include "sim/timing.h"

namespace delvaro::sim {

struct LevelHeader {
  QString earth_reason;           // empty without an "; Earth:" line
  std::vector<int> timing_lines;  // the lines that "; Timing:" lines name
  QStringList mistakes;           // header lines that say too little
};

// The header of a level map: its leading lines that start with ";".
LevelHeader parse_level_header(const QByteArray& map);

// A level's figures by name ("loose", "mop-up", "earth", "windows",
// "unnamed"), percentages to one decimal.
using Figures = std::map<QString, double>;

Figures figures_of(const LevelTiming& timing, const LevelHeader& header);

// The figures of `figures` that break their limit in level `level`.
Figures broken_limits(int level, const Figures& figures, const LevelHeader& header);

struct PendingList {
  std::map<int, Figures> levels;
  QString error;  // "LINE: what is wrong", set when the list was refused
};

PendingList parse_pending_list(const QByteArray& text);

// What is wrong with the checked levels against the limits and the list, one
// sentence each; empty when all is well. `headers` is indexed by level.
QStringList check_limits(const std::vector<LevelTiming>& levels,
                         const std::map<int, LevelHeader>& headers, const PendingList& pending);

}  // namespace delvaro::sim
