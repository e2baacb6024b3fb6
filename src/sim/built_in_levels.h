#pragma once
// What the program carries of its built-in levels besides their pictures:
// each map's header, which names the level, and each level's solution,
// which the game can play to show the way through. And the files a player
// may watch: a tape, or a built-in level's solution.

#include <QByteArray>
#include <QString>
#include <optional>

#include "sim/tape.h"

namespace delvaro::sim {

// The name a built-in level's map gives it ("First Dig"), or an empty
// string when the program has none.
QString built_in_level_name(int number);

// A built-in level's own solution, or nothing.
std::optional<QByteArray> built_in_solution(int number);

struct Start {
  int lives = 0;
  int bombs = 0;
};
// What a built-in level's solution begins with: the lives and bombs that
// the solutions of the levels before it leave from a new game's, as the
// whole game's replay plays them. Nothing when one of them fails.
std::optional<Start> solution_start(int number);

// Reads a file to watch: a tape as the game writes it, or a built-in
// level's solution, whose level is told by its file name
// (levelN.solution.txt) or its first line ("# Level N: ...").
ReadTape read_watchable(const QByteArray& bytes, const QString& file_name);

}  // namespace delvaro::sim
