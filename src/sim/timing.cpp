#include "sim/timing.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "sim/level_play.h"
#include "sim/trace.h"
#include "world/game_window.h"

namespace delvaro::sim {
namespace {

// A solution as the game meets it: each command with the ticks played
// before it; the ticks after the last command come as a last step without
// one.
struct Step {
  int ticks = 0;
  std::optional<Command> command;
};

std::vector<Step> steps_of(const std::vector<Command>& commands) {
  std::vector<Step> steps(1);
  for (const Command& command : commands) {
    if (command.kind == Command::tick) {
      steps.back().ticks += command.count;
    } else {
      steps.back().command = command;
      steps.emplace_back();
    }
  }
  return steps;
}

bool is_wait(const Step& step) {
  return step.ticks >= 2 && step.command && step.command->kind == Command::key;
}

// The step of each wait, in order.
std::vector<std::size_t> wait_steps(const std::vector<Step>& steps) {
  std::vector<std::size_t> found;
  for (std::size_t i = 0; i < steps.size(); ++i)
    if (is_wait(steps[i])) found.push_back(i);
  return found;
}

// The ticks of every step with the wait at step `moved` longer by `delta`
// (shorter when negative), the difference taken back by the waits after it:
// a longer wait shortens the next ones, each down to a single tick, a
// shorter one lengthens the next. Where no wait is left to take it back the
// keys after it stay moved. `realigned` is the first step from which every
// key comes on its own tick again, or none.
std::vector<int> moved_ticks(const std::vector<Step>& steps, std::size_t moved, int delta,
                             std::optional<std::size_t>& realigned) {
  std::vector<int> ticks;
  for (const Step& step : steps) ticks.push_back(step.ticks);
  ticks[moved] += delta;
  int owed = delta;  // ticks the later waits still have to give back
  realigned.reset();
  for (std::size_t i = moved + 1; i < steps.size() && owed != 0; ++i) {
    if (!is_wait(steps[i])) continue;
    const int back = owed < 0 ? owed : std::min(owed, ticks[i] - 1);
    ticks[i] -= back;
    owed -= back;
    if (owed == 0) realigned = i;
  }
  // A later key may end the level later than its solution did.
  ticks.back() += max_slack;
  return ticks;
}

struct Play {
  bool won = false;
  QString failure;
  int ticks = 0;
  std::optional<int> last_enemy_tick;  // none when the level had no enemy
  // The world hash before the key of each wait step (the solution's own
  // play only).
  std::vector<std::optional<std::uint64_t>> hash_before;
};

int enemies_left(const TForm1& form) {
  return TForm1::counter(form.Label10) + TForm1::counter(form.Label11);
}

// Plays the level from its build with `ticks` before each step's command.
// With `solution` (the solution's own play), a play that reaches the same
// world as the solution before a key of a wait from step `realigned` on
// plays on exactly as the solution did, and so wins as it did.
Play play(LevelGame& game, const LevelToTime& level, const std::vector<Step>& steps,
          const std::vector<int>& ticks, const Play* solution,
          std::optional<std::size_t> realigned) {
  Play result;
  game.start_level(level.level, level.lives, level.bombs);
  const std::size_t boxes = game.host().boxes.size();
  const int allowed_losses = declared_lives_lost(level.solution);
  int lives_lost = 0;
  bool alive = enemies_left(game.form()) > 0;
  if (!solution) result.hash_before.resize(steps.size());
  Command tick;
  tick.kind = Command::tick;
  // Whether the level is over after a command: won, lost or played off.
  auto settle = [&](const Command& command, int lives_before) {
    const int lives = TForm1::counter(game.form().Label4);
    if (lives < lives_before) lives_lost += lives_before - lives;
    if (lives_lost > allowed_losses) {
      result.failure = command.kind == Command::tick
                           ? QStringLiteral("a life lost on tick %1, before line %2")
                                 .arg(result.ticks)
                                 .arg(command.line)
                           : QStringLiteral("a life lost on line %1").arg(command.line);
      return true;
    }
    if (alive && enemies_left(game.form()) <= 0) {
      alive = false;
      result.last_enemy_tick = result.ticks;
    }
    if (game.completed_since(boxes, level.level, level.last_level)) {
      // The tick or key that killed the last enemy may have ended the
      // level too, and the next level's counters have taken over.
      if (alive) result.last_enemy_tick = result.ticks;
      result.won = true;
      return true;
    }
    return false;
  };
  auto run = [&](const Command& command) {
    const int lives = TForm1::counter(game.form().Label4);
    if (const int status = game.run(command, level.name); status != 0) {
      result.failure =
          QStringLiteral("the runner stopped on line %1 (status %2)").arg(command.line).arg(status);
      return true;
    }
    return settle(command, lives);
  };
  for (std::size_t i = 0; i < steps.size(); ++i) {
    tick.line = steps[i].command ? steps[i].command->line : 0;
    for (int t = 0; t < ticks[i]; ++t) {
      ++result.ticks;
      if (run(tick)) return result;
    }
    if (!steps[i].command) break;
    if (is_wait(steps[i])) {
      if (!solution) {
        result.hash_before[i] = world_hash(game.form());
      } else if (realigned && i >= *realigned &&
                 solution->hash_before[i] == world_hash(game.form())) {
        result.won = true;
        return result;
      }
    }
    if (run(*steps[i].command)) return result;
  }
  result.failure =
      QStringLiteral("not completed by the end of the solution (%1)").arg(game.boxes_since(boxes));
  return result;
}

int count_loose_diamonds(const TForm1& form) {
  int loose = 0;
  for (int c = 0; c < columns; ++c)
    for (int r = 0; r < rows; ++r) {
      if (form.cell(c, r) != diamond) continue;
      bool plain = true;
      for (int dc = -2; dc <= 2 && plain; ++dc)
        for (int dr = -2; dr <= 2 && plain; ++dr)
          plain = (dc == 0 && dr == 0) || form.cell(c + dc, r + dr) == earth;
      loose += plain;
    }
  return loose;
}

LevelTiming time_level(LevelGame& game, const LevelToTime& level) {
  LevelTiming timing;
  timing.level = level.level;
  const Script script = parse_script(level.solution);
  if (script.error) {
    timing.failure = QStringLiteral("%1:%2: %3")
                         .arg(level.name)
                         .arg(script.error->line)
                         .arg(script.error->message);
    return timing;
  }
  game.start_level(level.level, level.lives, level.bombs);
  const QString hash = QStringLiteral("%1").arg(world_hash(game.form()), 16, 16, QLatin1Char('0'));
  if (!level.start_hash.isEmpty() && hash != level.start_hash) {
    timing.failure = QStringLiteral("the level starts with world %1 where its trace has %2")
                         .arg(hash, level.start_hash);
    return timing;
  }
  timing.loose_diamonds = count_loose_diamonds(game.form());
  for (const std::uint8_t code : game.form().grid) timing.earth_cells += code == earth;

  const std::vector<Step> steps = steps_of(script.commands);
  std::vector<int> ticks;
  for (const Step& step : steps) ticks.push_back(step.ticks);
  const Play solution = play(game, level, steps, ticks, nullptr, std::nullopt);
  if (!solution.won) {
    timing.failure = QStringLiteral("%1: %2").arg(level.name, solution.failure);
    return timing;
  }
  timing.par = solution.ticks;
  // A level without enemies has nothing to mop up after.
  if (solution.last_enemy_tick) timing.mop_up_ticks = solution.ticks - *solution.last_enemy_tick;

  const std::vector<Wait> waits = find_waits(script.commands);
  const std::vector<std::size_t> at = wait_steps(steps);
  for (std::size_t w = 0; w < waits.size(); ++w) {
    WaitTiming wait{waits[w]};
    auto wins = [&](int delta) {
      std::optional<std::size_t> realigned;
      const std::vector<int> moved = moved_ticks(steps, at[w], delta, realigned);
      return play(game, level, steps, moved, &solution, realigned).won;
    };
    while (wait.earlier < max_slack && wait.earlier + 1 < wait.wait.length &&
           wins(-(wait.earlier + 1)))
      ++wait.earlier;
    while (wait.later < max_slack && wins(wait.later + 1)) ++wait.later;
    timing.waits.push_back(wait);
  }
  return timing;
}

}  // namespace

std::vector<Wait> find_waits(const std::vector<Command>& commands) {
  std::vector<Wait> waits;
  int tick = 0;
  int run = 0;
  for (std::size_t i = 0; i < commands.size(); ++i) {
    const Command& command = commands[i];
    if (command.kind == Command::tick) {
      run += command.count;
      tick += command.count;
      continue;
    }
    if (run >= 2 && command.kind == Command::key) waits.push_back({i, command.line, tick, run});
    run = 0;
  }
  return waits;
}

int LevelTiming::windows() const {
  int n = 0;
  for (const WaitTiming& wait : waits) n += wait.window();
  return n;
}

double LevelTiming::earth_share() const {
  return double(earth_cells) / (columns * rows);
}

QString timing_report(const LevelTiming& level) {
  QString text = QStringLiteral(
                     "level %1: par %2 ticks, %3 waits, %4 single-tick windows; %5 loose "
                     "diamonds, mop-up %6 %, earth %7 %\n")
                     .arg(level.level)
                     .arg(level.par)
                     .arg(level.waits.size())
                     .arg(level.windows())
                     .arg(level.loose_diamonds)
                     .arg(100 * level.mop_up_share(), 0, 'f', 1)
                     .arg(100 * level.earth_share(), 0, 'f', 1);
  for (const WaitTiming& wait : level.waits)
    if (wait.window())
      text += QStringLiteral("  window: line %1, tick %2, wait %3, slack earlier %4, later %5\n")
                  .arg(wait.wait.line)
                  .arg(wait.wait.tick)
                  .arg(wait.wait.length)
                  .arg(wait.earlier)
                  .arg(wait.later);
  return text;
}

std::vector<LevelToTime> built_in_levels(const ReplayOptions& options, const ReplayResult& replayed,
                                         std::optional<int> only) {
  std::vector<LevelToTime> levels;
  const QDir folder(options.levels_folder);
  for (const LevelPar& par : replayed.pars) {
    if (only && par.level != *only) continue;
    LevelToTime level;
    level.level = par.level;
    level.lives = par.lives_at_start;
    level.bombs = par.bombs_at_start;
    level.last_level = par.level == last_built_in_level;
    level.name = folder.filePath(QStringLiteral("level%1.solution.txt").arg(par.level));
    level.solution = read_file(level.name).value_or(QByteArray());
    const QByteArray trace =
        read_file(folder.filePath(QStringLiteral("level%1.trace").arg(par.level)))
            .value_or(QByteArray());
    if (const std::optional<TraceLine> build =
            parse_trace_line(QString::fromUtf8(trace.left(trace.indexOf('\n'))));
        build && build->build)
      level.start_hash = build->hash;
    levels.push_back(level);
  }
  return levels;
}

std::vector<LevelTiming> time_levels(const std::vector<LevelToTime>& levels, const QString& picture,
                                     int workers) {
  std::vector<LevelTiming> results(levels.size());
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    // Each worker plays in a game of its own, started as a new game would
    // start it, in a scratch folder of its own.
    QTemporaryDir home;
    if (!home.isValid() ||
        (!picture.isEmpty() &&
         !QFile::copy(picture, QDir(home.path()).filePath(QStringLiteral("level1.bmp"))))) {
      for (std::size_t i = next++; i < levels.size(); i = next++) {
        results[i].level = levels[i].level;
        results[i].failure = QStringLiteral("cannot make a scratch folder for the level");
      }
      return;
    }
    LevelGame game(home.path(), false);
    game.run_text(picture.isEmpty() ? "answer yes\nkey Enter\n"
                                    : "answer yes\nanswer yes\nkey Enter\n");
    for (std::size_t i = next++; i < levels.size(); i = next++)
      results[i] = time_level(game, levels[i]);
  };
  std::vector<std::thread> threads;
  for (int i = 1; i < workers; ++i) threads.emplace_back(work);
  work();
  for (std::thread& thread : threads) thread.join();
  return results;
}

}  // namespace delvaro::sim
