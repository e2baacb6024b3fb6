/*
 * Turns the command line into a ParsedGameOptions and builds the texts for --help and --version.
 * The plain switches come from one table, expanded from DELVARO_GAME_SWITCHES, which both the
 * parser and the help text walk; --watch takes a value and is handled apart in both. Parsing stops
 * at the first bad argument.
 */
#include "qt/game_options.h"

#include <algorithm>
#include <iterator>

namespace delvaro {

namespace {

struct Switch {
  const char* name;
  const char* help;
  bool GameOptions::*field;
};

// X(mute, "--mute", ...) becomes a Switch holding &GameOptions::mute, so the parser can set the
// flag without naming it.
#define DELVARO_SWITCH_ROW(field, name, help) Switch{name, help, &GameOptions::field},
constexpr Switch switches[] = {DELVARO_GAME_SWITCHES(DELVARO_SWITCH_ROW)};
#undef DELVARO_SWITCH_ROW

}  // namespace

ParsedGameOptions parse_game_options(const QStringList& arguments) {
  ParsedGameOptions parsed;
  for (qsizetype i = 0; i < arguments.size(); ++i) {
    const QString& argument = arguments[i];
    if (argument == QLatin1String("--watch")) {
      // A second --watch is refused once a file is set; the argument after --watch is taken as the
      // file whatever it looks like.
      if (i + 1 == arguments.size() || !parsed.options.watch.isEmpty()) {
        parsed.error = QStringLiteral("delvaro: --watch needs one file (see delvaro --help)");
        return parsed;
      }
      parsed.options.watch = arguments[++i];
      continue;
    }
    const auto known = std::find_if(std::begin(switches), std::end(switches), [&](const Switch& s) {
      return argument == QLatin1String(s.name);
    });
    if (known == std::end(switches)) {
      parsed.error =
          QStringLiteral("delvaro: unknown argument '%1' (see delvaro --help)").arg(argument);
      return parsed;
    }
    parsed.options.*(known->field) = true;
  }
  return parsed;
}

QString game_usage_text() {
  QString text = QStringLiteral(
      "Usage: delvaro [OPTION]...\n"
      "A real-time digging game: collect every diamond, destroy every enemy.\n"
      "\n");
  // Two spaces and 14 padded columns start each help text at column 16, which the continuation
  // line of --watch matches.
  for (const Switch& s : switches)
    text += QStringLiteral("  ") + QString::fromLatin1(s.name).leftJustified(14) +
            QString::fromLatin1(s.help) + QLatin1Char('\n');
  text += QStringLiteral("  ") + QStringLiteral("--watch FILE").leftJustified(14) +
          QStringLiteral(
              "watch a tape or a level's solution (Space pause, Right one tick,\n"
              "                + and - speed, Esc leave)\n");
  text += QStringLiteral(
      "\n"
      "Keys, level pictures and where saved games live: man 6 delvaro\n");
  return text;
}

QString game_version_text() {
  return QStringLiteral("delvaro " DELVARO_VERSION "\n");
}

}  // namespace delvaro
