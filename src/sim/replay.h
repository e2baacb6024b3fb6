#pragma once
// Replays of recorded solutions through the real core.
//
// The whole game: from the title screen, a new game (`answer yes`, `key
// Enter`), then the solutions of the twenty built-in levels in order, each
// file played in the same game that the one before left (its lives and
// bombs in hand included). Every level must end in its own completion box
// on its solution's last command, lose no life unless its solution says so
// (a comment line "# lives lost: N"), and follow its recorded trace tick by
// tick. The traces can be written anew after an intended change of the
// rules.
//
// A single picture: a player's own level, played from its picture with a
// solution, as the first level of an external set.

#include <QString>
#include <cstdio>
#include <vector>

#include "world/embedded_assets.h"

namespace delvaro::sim {

struct LevelPar {
  int level = 0;
  int ticks = 0;
  int bombs_laid = 0;
  int lives_lost = 0;
  // What the game brought into the level.
  int lives_at_start = 0;
  int bombs_at_start = 0;
};

struct ReplayOptions {
  // The folder of levelN.solution.txt and levelN.trace.
  QString levels_folder;
  // How many levels to play, from level 1 on: all twenty, or fewer to check
  // the first ones alone.
  int level_count = built_in_level_count;
  // Write the traces instead of comparing with them.
  bool rewrite_traces = false;
};

struct ReplayResult {
  bool passed = false;
  QString failure;  // what went wrong, naming the level, when not passed
  std::vector<LevelPar> pars;
};

ReplayResult replay_whole_game(const ReplayOptions& options);

// Plays `solution` on the level picture `picture` (a 60 x 40 level bitmap).
ReplayResult replay_picture(const QString& picture, const QString& solution);

}  // namespace delvaro::sim
