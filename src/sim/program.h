#pragma once
// The whole of delvaro-sim behind main(): the command line, reading and
// checking the script, and the run.

#include <QString>
#include <QStringList>

namespace delvaro::sim {

// `arguments` without the program name. Returns the exit status: 0 when the
// script ran to its end or a quit was confirmed, 2 for a command line or a
// script that was refused (nothing has run then) and for a command that came
// while the dialog was waiting for its own, 1 when a file could not be
// written.
// Writes text lines, each ended by LF, to a file as a whole: false when it
// could not be written (nothing half-written is left behind).
bool write_lines(const QString& path, const QStringList& lines);

int run_program(const QStringList& arguments, const QString& executable_folder);

}  // namespace delvaro::sim
