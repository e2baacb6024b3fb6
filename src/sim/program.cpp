/*
 * Carries one run from the arguments to the exit status. The command line, the input and the
 * script are each checked in turn, and a refusal at any of these stages returns 2 before a Runner
 * exists. After that the status is the Runner's own, except that a trace that cannot be written
 * turns a 0 into a 1.
 */
#include "sim/program.h"

#include <QFile>
#include <QSaveFile>
#include <cstdio>

#include "sim/command_line.h"
#include "sim/runner.h"
#include "sim/script.h"

namespace delvaro::sim {
namespace {

void print(std::FILE* to, const QString& text) {
  const QByteArray bytes = text.toUtf8();
  std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), to);
}

// Far more than any script needs: a million lines of "tick 1000".
constexpr qint64 largest_script = qint64{16} << 20;

void print_error(const QString& message) {
  print(stderr, QStringLiteral("delvaro-sim: ") + message + u'\n');
}

}  // namespace

// QSaveFile collects the bytes in a temporary file, and only commit puts it in place of the old
// one. The tests stop at the first failure, so a short write is never committed.
bool write_lines(const QString& path, const QStringList& lines) {
  QByteArray bytes;
  for (const QString& line : lines) bytes += line.toUtf8() + '\n';
  QSaveFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

int run_program(const QStringList& arguments, const QString& executable_folder) {
  const ParsedCommandLine parsed = parse_command_line(arguments, executable_folder);
  if (parsed.options.help) {
    print(stdout, usage_text());
    return 0;
  }
  if (!parsed.error.isEmpty()) {
    print_error(parsed.error);
    print(stderr, usage_text());
    return 2;
  }

  const Options& options = parsed.options;
  const bool from_stdin = options.script == QStringLiteral("-");
  QFile file;
  bool opened = false;
  if (from_stdin) {
    opened = file.open(stdin, QIODevice::ReadOnly);
  } else {
    file.setFileName(options.script);
    opened = file.open(QIODevice::ReadOnly);
  }
  if (!opened) {
    print_error(QStringLiteral("cannot read %1: %2").arg(options.script, file.errorString()));
    return 2;
  }
  // Read no further than one byte past the limit: an endless input (a
  // device, a pipe that never closes) is refused, not read until memory
  // runs out.
  QByteArray bytes;
  // Each read asks only for what is left up to the limit plus one byte. A script of exactly
  // 16777216 bytes passes, while one more byte ends the loop and is refused below. An empty chunk
  // can mean the end or a read error, which is why file.error() is tested afterwards.
  while (bytes.size() <= largest_script) {
    const QByteArray chunk = file.read(largest_script + 1 - bytes.size());
    if (chunk.isEmpty()) break;
    bytes += chunk;
  }
  if (file.error() != QFileDevice::NoError) {
    print_error(QStringLiteral("cannot read %1: %2").arg(options.script, file.errorString()));
    return 2;
  }
  if (bytes.size() > largest_script) {
    print_error(QStringLiteral("%1: a script may hold at most 16 MiB").arg(options.script));
    return 2;
  }
  const QString script_name = from_stdin ? QStringLiteral("<stdin>") : options.script;

  // The whole script is checked before the game is even created.
  Script script = parse_script(bytes);
  if (script.error) {
    print_error(QStringLiteral("%1:%2: %3")
                    .arg(script_name, QString::number(script.error->line), script.error->message));
    return 2;
  }
  Runner runner(std::move(script.commands), options, script_name, stdout, stderr);
  if (!options.trace.isEmpty()) runner.start_trace();
  const int status = runner.run();
  if (options.trace.isEmpty()) return status;
  // The trace is written even when the run stopped with an error, and a status other than 0 is
  // kept over the write failure.
  if (!write_lines(options.trace, runner.take_trace_lines())) {
    print_error(QStringLiteral("cannot write the trace to %1").arg(options.trace));
    return status == 0 ? 1 : status;
  }
  return status;
}

}  // namespace delvaro::sim
