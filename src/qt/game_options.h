#pragma once
// The game's command line: a few switches, each a name, a line of help and
// a field of GameOptions. Anything else is refused.

#include <QString>
#include <QStringList>

namespace delvaro {

// Every switch, once: X(field, "--name", "help line"). A new switch is one
// more line here; it becomes a field of GameOptions and a line of --help.
#define DELVARO_GAME_SWITCHES(X)                       \
  X(help, "--help", "show this help and exit")         \
  X(version, "--version", "show the version and exit") \
  X(mute, "--mute", "start with the sound off (M switches it on and off)")

struct GameOptions {
#define DELVARO_SWITCH_FIELD(field, name, help) bool field = false;
  DELVARO_GAME_SWITCHES(DELVARO_SWITCH_FIELD)
#undef DELVARO_SWITCH_FIELD
  // --watch FILE: a tape or a built-in level's solution to watch.
  QString watch;
};

struct ParsedGameOptions {
  GameOptions options;
  QString error;  // one line, empty when the command line was accepted
};

// `arguments` without the program's name.
ParsedGameOptions parse_game_options(const QStringList& arguments);

// What --help prints and --version prints, each ending with a line break.
QString game_usage_text();
QString game_version_text();

}  // namespace delvaro
