// delvaro-replay: proves the levels can be won by playing their solutions
// through the real core.
//
//   delvaro-replay [--levels DIR] [--upto N] [--rewrite-traces]
//       the whole game from the title screen, every built-in level played by
//       DIR/levelN.solution.txt and checked against DIR/levelN.trace; with
//       --rewrite-traces the traces are written anew instead
//   delvaro-replay --picture LEVEL.bmp SOLUTION
//       one level picture of your own, played by a solution script

#include "sim/replay.h"

#include <QStringList>
#include <cstdio>

#include "platform/image_limits.h"

namespace {

// Encodes the text as UTF-8 whatever the locale, and writes it by byte count rather than as a
// format string, so a percent sign in a path or message comes out as it stands.
void print(std::FILE* to, const QString& text) {
  const QByteArray bytes = text.toUtf8();
  std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), to);
}

const char* const usage =
    "usage: delvaro-replay [--levels DIR] [--upto N] [--rewrite-traces]\n"
    "       delvaro-replay --picture LEVEL.bmp SOLUTION\n"
    "  --levels DIR      where levelN.solution.txt and levelN.trace lie\n"
    "                    (default: the source tree's assets/levels)\n"
    "  --upto N          play levels 1 to N only (default: all 20)\n"
    "  --rewrite-traces  write every level's trace anew from its solution\n"
    "  --picture         play one level picture of your own with a solution script\n";

// Puts the message and then the usage text on stderr and hands back 2 for main to return, which
// keeps a bad command line apart from a failed replay, status 1.
int usage_error(const QString& message) {
  print(stderr, QStringLiteral("delvaro-replay: %1\n").arg(message));
  print(stderr, QString::fromLatin1(usage));
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  delvaro::limit_image_allocation();
  QStringList arguments;
  for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);

  delvaro::sim::ReplayOptions options;
  // The macro has to expand to a string literal, since QStringLiteral works on literals only;
  // --levels replaces this default.
  options.levels_folder = QStringLiteral(DELVARO_LEVELS_DIR);
  QString picture, solution;
  // An option that takes values moves `i` past them itself. The size checks keep those reads in
  // range: with `--upto` as the last word, i + 1 equals the size, the branch is skipped and the
  // word ends up as an unexpected argument.
  for (qsizetype i = 0; i < arguments.size(); ++i) {
    const QString& a = arguments[i];
    if (a == QStringLiteral("--help") || a == QStringLiteral("-h")) {
      print(stdout, QString::fromLatin1(usage));
      return 0;
    }
    if (a == QStringLiteral("--rewrite-traces")) {
      options.rewrite_traces = true;
    } else if (a == QStringLiteral("--upto") && i + 1 < arguments.size()) {
      // toInt clears the flag for text such as "abc"; 0 and 21 parse but fail the range test.
      bool number = false;
      options.level_count = arguments[++i].toInt(&number);
      if (!number || options.level_count < 1 || options.level_count > 20)
        return usage_error(QStringLiteral("--upto needs a level from 1 to 20"));
    } else if (a == QStringLiteral("--levels") && i + 1 < arguments.size()) {
      options.levels_folder = arguments[++i];
    } else if (a == QStringLiteral("--picture") && i + 2 < arguments.size()) {
      picture = arguments[++i];
      solution = arguments[++i];
    } else {
      return usage_error(QStringLiteral("unexpected argument \"%1\"").arg(a));
    }
  }
  // Tested after the loop so that the two options clash in either order.
  if (!picture.isEmpty() && options.rewrite_traces)
    return usage_error(QStringLiteral("--picture plays no trace"));

  // An empty `picture` selects the whole game. A picture run receives just its two paths, so the
  // folder and level count have no effect on it.
  const delvaro::sim::ReplayResult result = picture.isEmpty()
                                                ? delvaro::sim::replay_whole_game(options)
                                                : delvaro::sim::replay_picture(picture, solution);
  // Printed before the verdict is looked at, so whatever pars the result holds are shown for a
  // failed run too.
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
  if (picture.isEmpty())
    print(stdout,
          options.rewrite_traces
              ? QStringLiteral("traces written for levels 1 to %1\n").arg(options.level_count)
              : QStringLiteral("the game replays: levels 1 to %1 completed\n")
                    .arg(options.level_count));
  return 0;
}
