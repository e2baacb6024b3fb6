/*
 * Turns the argument list into Options in one pass from left to right, stopping at the first
 * mistake or request for help. Options may stand before or after the script, and a repeated option
 * overrides its earlier value. A refusal is told only by a non-empty error; the options read up to
 * then stay in the result, so error has to be looked at first.
 */
#include "sim/command_line.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace delvaro::sim {
namespace {

// Beyond any real screen, and small enough that the title picture drawn to
// fill it (4 bytes a pixel) stays within 256 MiB.
constexpr int largest_screen_side = 8192;

// Leaves size alone unless the whole text is accepted. Five digits at most keep toInt within
// range; 1024x768 passes, while 0x768 and 9000x768 match the pattern but fail the bounds.
bool parse_screen(const QString& text, QSize& size) {
  static const QRegularExpression form(QStringLiteral("^([0-9]{1,5})x([0-9]{1,5})$"));
  const QRegularExpressionMatch match = form.match(text);
  if (!match.hasMatch()) return false;
  const int width = match.captured(1).toInt();
  const int height = match.captured(2).toInt();
  if (width < 1 || height < 1 || width > largest_screen_side || height > largest_screen_side)
    return false;
  size = QSize(width, height);
  return true;
}

}  // namespace

QString usage_text() {
  return QStringLiteral(
      "usage: delvaro-sim [--home DIR] [--screen WxH] [--trace FILE] [--sounds] SCRIPT\n"
      "  --home DIR    the program's folder for external levels and the save folder\n"
      "                (default: the folder of delvaro-sim)\n"
      "  --screen WxH  the screen size (default 1024x768)\n"
      "  --trace FILE  write one line per tick to FILE: the tick, the level, a hash of\n"
      "                the world, the counters and the cells that changed\n"
      "  --sounds      print \"sound: NAME\" for every sound effect, in order with the rest\n"
      "  SCRIPT        a file of commands, or - for standard input\n");
}

ParsedCommandLine parse_command_line(const QStringList& arguments, const QString& game_folder) {
  ParsedCommandLine parsed;
  Options& options = parsed.options;
  options.home = game_folder;
  bool have_script = false;

  for (qsizetype i = 0; i < arguments.size(); ++i) {
    const QString& argument = arguments[i];
    // Help returns before the check for a script, so --help alone is no error; a mistake further
    // left has already returned.
    if (argument == QStringLiteral("--help") || argument == QStringLiteral("-h")) {
      options.help = true;
      return parsed;
    }
    if (argument == QStringLiteral("--sounds")) {
      options.sounds = true;
      continue;
    }
    if (argument == QStringLiteral("--home") || argument == QStringLiteral("--screen") ||
        argument == QStringLiteral("--trace")) {
      if (i + 1 >= arguments.size()) {
        parsed.error = argument + QStringLiteral(" needs a value");
        return parsed;
      }
      // Takes the next argument whatever it looks like and steps past it, so "--trace --sounds"
      // names --sounds as the trace file.
      const QString& value = arguments[++i];
      if (argument == QStringLiteral("--trace")) {
        options.trace = value;
      } else if (argument == QStringLiteral("--home")) {
        if (!QFileInfo(value).isDir()) {
          parsed.error = QStringLiteral("--home: \"%1\" is not a folder").arg(value);
          return parsed;
        }
        // Made absolute, so the folder stays the same if the working directory changes later.
        options.home = QFileInfo(value).absoluteFilePath();
      } else if (!parse_screen(value, options.screen)) {
        parsed.error =
            QStringLiteral(
                "--screen: \"%1\" is not WIDTHxHEIGHT, each from 1 to %2 (e.g. 1024x768)")
                .arg(value, QString::number(largest_screen_side));
        return parsed;
      }
      continue;
    }
    // A lone - stands for standard input and falls through to be taken as the script.
    if (argument.startsWith(u'-') && argument != QStringLiteral("-")) {
      parsed.error = QStringLiteral("unknown option \"%1\"").arg(argument);
      return parsed;
    }
    if (have_script) {
      parsed.error = QStringLiteral("only one script may be given (\"%1\" and \"%2\")")
                         .arg(options.script, argument);
      return parsed;
    }
    options.script = argument;
    have_script = true;
  }
  if (!have_script) parsed.error = QStringLiteral("no script given");
  return parsed;
}

}  // namespace delvaro::sim
