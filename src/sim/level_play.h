#pragma once
// One game played command by command through the runner, with nothing
// printed: what the whole-game replay and the timing check of the levels
// both play their solutions on.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <memory>
#include <optional>

#include "sim/runner.h"
#include "sim/script.h"
#include "world/embedded_assets.h"

namespace delvaro::sim {

// The last level ends the game with the all-levels box instead of a
// congratulation.
inline constexpr int last_built_in_level = built_in_level_count;

std::optional<QByteArray> read_file(const QString& path);

// How many lives a solution says it loses on purpose (a comment line
// "# lives lost: N").
int declared_lives_lost(const QByteArray& solution);

class LevelGame {
 public:
  // `home` stands for the program's folder; with `trace`, every tick and
  // every level built is recorded.
  LevelGame(const QString& home, bool trace);

  const TForm1& form() const { return runner_->form(); }
  const SimHost& host() const { return runner_->host(); }

  // The runner's status for the command (0 when it ran).
  int run(const Command& command, const QString& name) { return runner_->run({command}, name); }
  int run_text(const char* script);
  QStringList take_trace() { return runner_->take_trace_lines(); }

  // Builds level `level` as a game that reached it with `lives` and `bombs`
  // in hand would have it.
  void start_level(int level, int lives, int bombs) { runner_->start_level(level, lives, bombs); }

  // Whether a box shown since the `first` one completed `level` (the
  // all-levels box when it is the last one).
  bool completed_since(std::size_t first, int level, bool last_level) const;
  // The boxes since the `first` one as event lines, for messages.
  QString boxes_since(std::size_t first) const;

 private:
  struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  std::unique_ptr<std::FILE, FileCloser> null_;
  std::unique_ptr<Runner> runner_;
};

}  // namespace delvaro::sim
