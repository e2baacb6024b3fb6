/*
 * Plays recorded solutions through a headless game and decides whether each level ends as it
 * should. Both entry points make a scratch folder, start a new game in it with scripted answers,
 * and hand each solution to one shared routine that runs it command by command and fills in the
 * level's par. The whole-game replay keeps a single game across its levels, so the solutions must
 * run in order. Trace lines gather in the game until they are taken, so they are taken after each
 * level to keep its tick count its own. The first failure ends the run.
 */
#include "sim/replay.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <optional>

#include "sim/command_line.h"
#include "sim/level_play.h"
#include "sim/program.h"
#include "sim/runner.h"
#include "sim/script.h"
#include "world/game_window.h"

namespace delvaro::sim {
namespace {

// A file that cannot be read and one that holds no text both give an empty list, which the
// whole-game replay treats as a missing trace.
QStringList read_lines(const QString& path) {
  const std::optional<QByteArray> bytes = read_file(path);
  if (!bytes) return {};
  return QString::fromUtf8(*bytes).split(u'\n', Qt::SkipEmptyParts);
}

// One game played solution by solution, with a trace.
class Game {
 public:
  explicit Game(const QString& home) : game_(home, true) {}

  const TForm1& form() const { return game_.form(); }
  const SimHost& host() const { return game_.host(); }

  // Plays one solution file of a level that has just been built. On
  // failure, says why (the caller names the level).
  std::optional<QString> play(const QString& name, const QByteArray& bytes, int level,
                              bool last_level, LevelPar& par) {
    // The file is parsed whole before its first command runs, so a syntax error on its last line
    // still leaves the game where it was.
    Script script = parse_script(bytes);
    if (script.error)
      return QStringLiteral("%1:%2: %3")
          .arg(name)
          .arg(script.error->line)
          .arg(script.error->message);
    if (script.commands.empty()) return QStringLiteral("%1 holds no command").arg(name);
    const int allowed_losses = declared_lives_lost(bytes);
    const std::size_t boxes_before = host().boxes.size();
    par.level = level;
    par.lives_at_start = TForm1::counter(form().Label4);
    par.bombs_at_start = TForm1::counter(form().Label14);
    for (std::size_t i = 0; i < script.commands.size(); ++i) {
      const Command command = script.commands[i];
      const int lives = TForm1::counter(form().Label4);
      const int bombs = TForm1::counter(form().Label14);
      const std::size_t boxes = host().boxes.size();
      if (const int status = game_.run(command, name); status != 0)
        return QStringLiteral("%1:%2: the runner stopped (status %3)")
            .arg(name)
            .arg(command.line)
            .arg(status);
      const int lives_now = TForm1::counter(form().Label4);
      // Only falls are added and a later gain does not offset them: lives going 3, 2, 4 over two
      // commands make one life lost.
      if (lives_now < lives) par.lives_lost += lives - lives_now;
      // A Ctrl key counts as a bomb only when the counter fell by exactly one, so a press that
      // leaves 5 bombs at 5 adds nothing.
      if (command.kind == Command::key && command.shift.ctrl &&
          TForm1::counter(form().Label14) == bombs - 1)
        ++par.bombs_laid;
      const bool completed = game_.completed_since(boxes, level, last_level);
      const bool last = i + 1 == script.commands.size();
      // Completion must come on the very last command. In a whole game, commands left over would
      // already act on the next level.
      if (completed && !last)
        return QStringLiteral(
                   "completed on line %1 of %2, but commands follow it: the solution "
                   "must end there")
            .arg(command.line)
            .arg(name);
      // The message uses the box count from before the first command, not the latest one, so it
      // covers the whole solution.
      if (last && !completed)
        return QStringLiteral("not completed by the end of %1 (%2); boxes: %3")
            .arg(name, Runner::state_line(form()), game_.boxes_since(boxes_before));
    }
    // The declared number is a ceiling: with 2 declared, losing 1 or 2 passes and losing 3 fails.
    if (par.lives_lost > allowed_losses)
      return QStringLiteral("%1 lost %2 lives where it declares %3 (\"# lives lost: N\")")
          .arg(name)
          .arg(par.lives_lost)
          .arg(allowed_losses);
    return std::nullopt;
  }

  QStringList take_trace() { return game_.take_trace(); }
  int run_text(const char* script) { return game_.run_text(script); }

 private:
  LevelGame game_;
};

// Adds each comparison as 0 or 1. Build lines do not match, so a trace of one build line and 40
// tick lines gives 40.
int tick_lines(const QStringList& trace) {
  int n = 0;
  for (const QString& line : trace) n += line.startsWith(QStringLiteral("tick "));
  return n;
}

}  // namespace

ReplayResult replay_whole_game(const ReplayOptions& options) {
  ReplayResult result;
  // An empty folder as the program's folder: no external level is found, so
  // the new game plays the built-in set.
  QTemporaryDir home;
  if (!home.isValid()) {
    result.failure = QStringLiteral("cannot make a scratch folder");
    return result;
  }
  // The folder is declared before the game, so it is destroyed after it and exists for as long as
  // the game may read from it.
  Game game(home.path());
  // The answer is queued first because the question comes up while the Enter key is being handled.
  game.run_text("answer yes\nkey Enter\n");
  QStringList pending = game.take_trace();  // the build line of level 1
  if (game.form().level_number != 1 || game.form().halted != 0) {
    result.failure = QStringLiteral("a new game did not start level 1 (%1)")
                         .arg(Runner::state_line(game.form()));
    return result;
  }

  const QDir folder(options.levels_folder);
  for (int level = 1; level <= options.level_count; ++level) {
    const QString name = QStringLiteral("level%1.solution.txt").arg(level);
    const std::optional<QByteArray> solution = read_file(folder.filePath(name));
    if (!solution) {
      result.failure =
          QStringLiteral("level %1: no solution (%2)").arg(level).arg(folder.filePath(name));
      return result;
    }
    LevelPar par;
    // Tied to the built-in set, not to level_count: a run of three levels still expects level 3 to
    // lead on to level 4.
    const bool last_level = level == last_built_in_level;
    const std::optional<QString> failure =
        game.play(folder.filePath(name), *solution, level, last_level, par);
    // The trace is taken even when the level failed, since the comparison below needs it to tell
    // where the run left its course.
    QStringList trace = pending + game.take_trace();
    pending.clear();
    // The completing tick built the next level: its build line opens the
    // next level's trace.
    if (!last_level && !trace.isEmpty() && trace.last().startsWith(QStringLiteral("build ")))
      pending << trace.takeLast();
    par.ticks = tick_lines(trace);
    const QString trace_path = folder.filePath(QStringLiteral("level%1.trace").arg(level));
    if (options.rewrite_traces) {
      if (failure) {
        result.failure = QStringLiteral("level %1: %2").arg(level).arg(*failure);
        return result;
      }
      // Reached only by a level that passed, so a failed one keeps its old trace. Traces already
      // written for earlier levels stay written.
      if (!write_lines(trace_path, trace)) {
        result.failure = QStringLiteral("level %1: cannot write %2").arg(level).arg(trace_path);
        return result;
      }
    } else {
      // A run that has left its recorded course is told by where it left
      // it, which says more than how it ended.
      const QStringList expected = read_lines(trace_path);
      // With nothing recorded there is nothing to compare. The level's own failure is then told
      // first, and the missing trace only if the level passed.
      const QString difference = expected.isEmpty() ? QString() : first_difference(expected, trace);
      if (!difference.isEmpty()) {
        result.failure = QStringLiteral("level %1, %2").arg(level).arg(difference);
        if (failure) result.failure += QStringLiteral("; in the end: %1").arg(*failure);
        return result;
      }
      if (failure) {
        result.failure = QStringLiteral("level %1: %2").arg(level).arg(*failure);
        return result;
      }
      if (expected.isEmpty()) {
        result.failure = QStringLiteral(
                             "level %1: no trace (%2); write it with "
                             "delvaro-replay --rewrite-traces")
                             .arg(level)
                             .arg(trace_path);
        return result;
      }
    }
    // Reached only after the checks above, so on a failure at level 5 the result still carries the
    // pars of levels 1 to 4.
    result.pars.push_back(par);
  }
  result.passed = true;
  return result;
}

ReplayResult replay_picture(const QString& picture, const QString& solution) {
  ReplayResult result;
  QTemporaryDir home;
  if (!home.isValid()) {
    result.failure = QStringLiteral("cannot make a scratch folder");
    return result;
  }
  const std::optional<QByteArray> bytes = read_file(solution);
  if (!bytes) {
    result.failure = QStringLiteral("cannot read %1").arg(solution);
    return result;
  }
  // The picture becomes the first and only level of an external set.
  if (!QFile::copy(picture, QDir(home.path()).filePath(QStringLiteral("level1.bmp")))) {
    result.failure = QStringLiteral("cannot read %1").arg(picture);
    return result;
  }
  Game game(home.path());
  // One more yes than the built-in start needs, as the folder now holds an external set. Both
  // answers wait in the queue before Enter is pressed.
  game.run_text("answer yes\nanswer yes\nkey Enter\n");
  if (game.form().level_number != 1 || game.form().halted != 0) {
    QStringList boxes;
    for (const HeadlessHost::Box& box : game.host().boxes) boxes << event_line(box);
    result.failure = QStringLiteral("the picture could not be played: %1")
                         .arg(boxes.isEmpty() ? Runner::state_line(game.form())
                                              : boxes.join(QStringLiteral("; ")));
    return result;
  }
  // Drops what starting the game recorded, so that the count below covers the solution alone.
  game.take_trace();
  LevelPar par;
  // Passed as the last level because no other picture follows it. No trace is compared here:
  // completion and the declared losses decide.
  const std::optional<QString> failure = game.play(solution, *bytes, 1, true, par);
  par.ticks = tick_lines(game.take_trace());
  if (failure) {
    result.failure = *failure;
    return result;
  }
  result.pars.push_back(par);
  result.passed = true;
  return result;
}

}  // namespace delvaro::sim
