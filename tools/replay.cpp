// delvaro-replay: proves the levels can be won by playing their solutions
// through the real core.
//
//   delvaro-replay [--levels DIR] [--upto N] [--rewrite-traces]
//       the whole game from the title screen, every built-in level played by
//       DIR/levelN.solution.txt and checked against DIR/levelN.trace; with
//       --rewrite-traces the traces are written anew instead
//   delvaro-replay [--levels DIR] --timing [N]
//       the whole game as above, then the timing check and the measures of
//       every level, or of level N alone
//   delvaro-replay [--levels DIR] --timing [N] --limits LIST
//       and holds the levels to their limits, LIST naming those that do not
//       meet them yet
//   delvaro-replay --picture LEVEL.bmp SOLUTION [--timing]
//       one level picture of your own, played by a solution script
//   delvaro-replay --tape FILE [--pictures DIR]
//       one tape the game recorded: its level rebuilt and played, and the
//       outcome it records checked against the replay's

#include "sim/replay.h"

#include <QDir>
#include <QStringList>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>

#include "platform/image_limits.h"
#include "sim/level_limits.h"
#include "sim/level_play.h"
#include "sim/tape_play.h"
#include "sim/timing.h"

namespace {

// The byte count is passed explicitly, taken after the conversion to UTF-8, where one character
// can take several bytes.
void print(std::FILE* to, const QString& text) {
  const QByteArray bytes = text.toUtf8();
  std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), to);
}

// Both places that print this text read it as Latin-1, so characters outside that set would come
// out garbled.
const char* const usage =
    "usage: delvaro-replay [--levels DIR] [--upto N] [--rewrite-traces]\n"
    "       delvaro-replay [--levels DIR] --timing [N] [--limits LIST]\n"
    "       delvaro-replay --picture LEVEL.bmp SOLUTION [--timing]\n"
    "       delvaro-replay --tape FILE [--pictures DIR]\n"
    "  --levels DIR      where levelN.solution.txt and levelN.trace lie\n"
    "                    (default: the source tree's assets/levels)\n"
    "  --upto N          play levels 1 to N only (default: all of them)\n"
    "  --rewrite-traces  write every level's trace anew from its solution\n"
    "  --picture         play one level picture of your own with a solution script\n"
    "  --timing [N]      then move every wait of the solutions (of level N only)\n"
    "                    by up to three ticks each way and print the single-tick\n"
    "                    windows, the slack and the level's measures\n"
    "  --limits LIST     with --timing: hold the levels to the level limits, LIST\n"
    "                    being the levels that do not meet them yet\n"
    "  --tape            check a tape: its level played from the tape, and the\n"
    "                    outcome on the tick the tape says\n"
    "  --pictures DIR    where a tape's own level picture lies (default: the game's\n"
    "                    folder that holds the tape's tapes folder, then the tape's)\n";

// Returns the exit status as well, so that main can complain and leave in one statement. Status 2
// means a wrong command line; a check that ran and failed gives 1.
int usage_error(const QString& message) {
  print(stderr, QStringLiteral("delvaro-replay: %1\n").arg(message));
  print(stderr, QString::fromLatin1(usage));
  return 2;
}

}  // namespace

// Reads all the arguments first, then rejects combinations that do not fit, and only then plays
// anything. A tape is checked and ends the run by itself. Otherwise the replay comes first, the
// timing check needs a replay that passed, and the limits need timings without a failure. Each
// stage returns 1 on failure, so the later ones can rely on the earlier.
int main(int argc, char** argv) {
  delvaro::limit_image_allocation();
  QStringList arguments;
  for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);

  delvaro::sim::ReplayOptions options;
  // The default comes from the build; --levels replaces it.
  options.levels_folder = QStringLiteral(DELVARO_LEVELS_DIR);
  QString picture, solution, tape, pictures;
  bool timing = false;
  // Empty means that every level replayed is timed.
  std::optional<int> only;
  QString limits;
  // An option that takes values moves i past them. Its condition also requires the values to be
  // there, so a trailing --upto with no number falls through to the last branch and is reported as
  // an unexpected argument.
  for (qsizetype i = 0; i < arguments.size(); ++i) {
    const QString& a = arguments[i];
    if (a == QStringLiteral("--help") || a == QStringLiteral("-h")) {
      print(stdout, QString::fromLatin1(usage));
      return 0;
    }
    if (a == QStringLiteral("--rewrite-traces")) {
      options.rewrite_traces = true;
    } else if (a == QStringLiteral("--upto") && i + 1 < arguments.size()) {
      bool number = false;
      // toInt gives 0 for text that is no number, and the flag tells the two apart.
      options.level_count = arguments[++i].toInt(&number);
      if (!number || options.level_count < 1 || options.level_count > delvaro::built_in_level_count)
        return usage_error(
            QStringLiteral("--upto needs a level from 1 to %1").arg(delvaro::built_in_level_count));
    } else if (a == QStringLiteral("--levels") && i + 1 < arguments.size()) {
      options.levels_folder = arguments[++i];
    } else if (a == QStringLiteral("--timing")) {
      timing = true;
      bool number = false;
      // The number is optional, so the next argument is only tried here: the comma expression runs
      // toInt for its flag and then tests the flag. In "--timing 7" the 7 is consumed; in
      // "--timing --limits LIST" the flag stays false and --limits is left for the next round.
      // "--timing 0" does count as a number and is refused by the range check.
      if (i + 1 < arguments.size() && (arguments[i + 1].toInt(&number), number)) {
        only = arguments[++i].toInt();
        if (*only < 1 || *only > delvaro::built_in_level_count)
          return usage_error(QStringLiteral("--timing needs a level from 1 to %1")
                                 .arg(delvaro::built_in_level_count));
      }
    } else if (a == QStringLiteral("--limits") && i + 1 < arguments.size()) {
      limits = arguments[++i];
    } else if (a == QStringLiteral("--picture") && i + 2 < arguments.size()) {
      picture = arguments[++i];
      solution = arguments[++i];
    } else if (a == QStringLiteral("--tape") && i + 1 < arguments.size()) {
      tape = arguments[++i];
    } else if (a == QStringLiteral("--pictures") && i + 1 < arguments.size()) {
      pictures = arguments[++i];
    } else {
      return usage_error(QStringLiteral("unexpected argument \"%1\"").arg(a));
    }
  }
  // These checks wait until the loop is done because the options may come in any order.
  if (!picture.isEmpty() && options.rewrite_traces)
    return usage_error(QStringLiteral("--picture plays no trace"));
  if (!picture.isEmpty() && only)
    return usage_error(QStringLiteral("--picture plays one level: --timing takes no number there"));
  // From here on, a non-empty limits implies that timing is on and the built-in levels are being
  // played.
  if (!limits.isEmpty() && (!timing || !picture.isEmpty()))
    return usage_error(QStringLiteral("--limits holds the built-in levels to them with --timing"));
  // The levels before the one checked must be played to come into it.
  if (only) options.level_count = *only;
  // By now a level given to --timing has replaced the count from --upto: "--upto 3 --timing 7"
  // plays levels 1 to 7.
  if (!pictures.isEmpty() && tape.isEmpty())
    return usage_error(QStringLiteral("--pictures goes with --tape"));
  if (!tape.isEmpty()) {
    if (!picture.isEmpty() || options.rewrite_traces || timing)
      return usage_error(QStringLiteral("--tape plays one tape alone"));
    // A folder given with --pictures stands in for the default ones and is not added to them.
    const delvaro::sim::TapeCheck check = delvaro::sim::check_tape(
        tape,
        pictures.isEmpty() ? delvaro::sim::default_picture_folders(tape) : QStringList{pictures});
    // The same message goes out either way; a failure goes to stderr with the program's name in
    // front.
    print(check.passed ? stdout : stderr,
          (check.passed ? QString() : QStringLiteral("delvaro-replay: ")) + check.message + u'\n');
    return check.passed ? 0 : 1;
  }

  const delvaro::sim::ReplayResult result = picture.isEmpty()
                                                ? delvaro::sim::replay_whole_game(options)
                                                : delvaro::sim::replay_picture(picture, solution);
  // Printed before the result is tested, so levels that were completed ahead of a failure still
  // show their figures.
  for (const delvaro::sim::LevelPar& par : result.pars)
    print(stdout, QStringLiteral("level %1: completed in %2 ticks, %3 bombs laid, %4 lives lost\n")
                      .arg(par.level)
                      .arg(par.ticks)
                      .arg(par.bombs_laid)
                      .arg(par.lives_lost));
  if (!result.passed) {
    print(stderr, QStringLiteral("delvaro-replay: %1\n").arg(result.failure));
    return 1;
  }
  if (timing) {
    std::vector<delvaro::sim::LevelToTime> levels;
    if (picture.isEmpty()) {
      levels = delvaro::sim::built_in_levels(options, result, only);
    } else {
      // A single picture has no level list to draw on, so its one entry is filled by hand, as
      // level 1 and the last. The solution's path serves as its name.
      levels.push_back({});
      levels[0].name = solution;
      levels[0].last_level = true;
      levels[0].level = 1;
      levels[0].solution = delvaro::sim::read_file(solution).value_or(QByteArray());
    }
    // As many games as the cores this process may run on.
    const int workers = std::max(1, QThread::idealThreadCount());
    // The worker count is at least 1 whatever the thread query returns.
    const std::vector<delvaro::sim::LevelTiming> timings =
        delvaro::sim::time_levels(levels, picture, workers);
    bool failed = false;
    int waits = 0;
    int windows = 0;
    // A level that fails is reported and skipped, not returned on, so one run names every failing
    // level. The totals leave it out, but they are printed only when no level failed.
    for (const delvaro::sim::LevelTiming& level : timings) {
      if (!level.failure.isEmpty()) {
        print(stderr,
              QStringLiteral("delvaro-replay: level %1: %2\n").arg(level.level).arg(level.failure));
        failed = true;
        continue;
      }
      print(stdout, delvaro::sim::timing_report(level));
      waits += static_cast<int>(level.waits.size());
      windows += level.windows();
    }
    if (failed) return 1;
    print(stdout, QStringLiteral("timing: %1 single-tick windows among %2 waits in %3 levels\n")
                      .arg(windows)
                      .arg(waits)
                      .arg(timings.size()));
    if (!limits.isEmpty()) {
      // An unreadable list is an error, unlike an empty one, which goes on to the parser.
      const std::optional<QByteArray> list = delvaro::sim::read_file(limits);
      if (!list) {
        print(stderr, QStringLiteral("delvaro-replay: cannot read %1\n").arg(limits));
        return 1;
      }
      const delvaro::sim::PendingList pending = delvaro::sim::parse_pending_list(*list);
      if (!pending.error.isEmpty()) {
        // The two-argument form of arg fills both places at once. Chained calls would search the
        // inserted path again, and a path containing "%2" would then swallow the message.
        print(stderr, QStringLiteral("delvaro-replay: %1:%2\n").arg(limits, pending.error));
        return 1;
      }
      // Keyed by level number, because with "--timing 7" the timings do not start at level 1. A
      // levelN.txt that cannot be read is parsed as empty text, so the level still gets an entry.
      std::map<int, delvaro::sim::LevelHeader> headers;
      for (const delvaro::sim::LevelTiming& level : timings)
        headers[level.level] = delvaro::sim::parse_level_header(
            delvaro::sim::read_file(QDir(options.levels_folder)
                                        .filePath(QStringLiteral("level%1.txt").arg(level.level)))
                .value_or(QByteArray()));
      // Each line returned is one complaint. All of them are printed before the run fails.
      const QStringList wrong = delvaro::sim::check_limits(timings, headers, pending);
      for (const QString& line : wrong)
        print(stderr, QStringLiteral("delvaro-replay: %1\n").arg(line));
      if (!wrong.isEmpty()) return 1;
      print(stdout,
            QStringLiteral("the levels keep their limits (%1 lists those still short of them)\n")
                .arg(limits));
    }
  }
  // Every failure has returned by now. A picture gets no closing line, since its figures are
  // already printed and the sentence speaks of a range of levels.
  if (picture.isEmpty())
    print(stdout,
          options.rewrite_traces
              ? QStringLiteral("traces written for levels 1 to %1\n").arg(options.level_count)
              : QStringLiteral("the game replays: levels 1 to %1 completed\n")
                    .arg(options.level_count));
  return 0;
}
