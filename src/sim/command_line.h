#pragma once
// The command line of delvaro-sim:
//   delvaro-sim [--home DIR] [--screen WxH] [--trace FILE] [--sounds] SCRIPT

#include <QSize>
#include <QString>
#include <QStringList>

namespace delvaro::sim {

struct Options {
  // The folder that stands for the program's own folder: external level
  // pictures and the save folder lie there.
  QString home;
  // The size of the screen the game window covers.
  QSize screen{1024, 768};
  // Where to write the trace of the run (one line per tick), or empty.
  QString trace;
  // Print a line for every sound effect the game starts.
  bool sounds = false;
  // A script file, or "-" for standard input.
  QString script;
  bool help = false;
};

struct ParsedCommandLine {
  Options options;
  QString error;  // empty when the command line was accepted
};

// `arguments` without the program name; `game_folder` is the default
// for --home.
ParsedCommandLine parse_command_line(const QStringList& arguments, const QString& game_folder);

QString usage_text();

}  // namespace delvaro::sim
