#pragma once
// Runs a parsed script against the game: the game window as it stands after
// start-up (title screen, world stopped) and its save and load dialog, with
// a host that prints every box and answers questions from the script.

#include <QString>
#include <cstdio>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "saves/save_dialog.h"
#include "sim/command_line.h"
#include "sim/script.h"
#include "sim/sim_host.h"
#include "sim/trace.h"
#include "world/game_window.h"

namespace delvaro::sim {

class Runner {
 public:
  // `script_name` names the script in messages; event lines go to `out`,
  // notes and errors to `err`.
  Runner(std::vector<Command> commands, const Options& options, QString script_name, std::FILE* out,
         std::FILE* err);
  Runner(const Runner&) = delete;
  Runner& operator=(const Runner&) = delete;

  // The exit status: 0 at the end of the script or after a confirmed quit,
  // 2 when a command came while the dialog was waiting for its own, 1 when
  // a file could not be written.
  int run();
  // Runs more commands in the same game, as if they had followed the last
  // ones: the replay of a whole game feeds it one level's solution at a time.
  int run(std::vector<Command> commands, QString script_name);

  // Builds level `level` of the set in play as a game that reached it with
  // `lives` and `bombs` in hand: the level start resets everything else.
  void start_level(int level, int lives, int bombs);

  // Records a trace line for every tick and every level built from now on.
  void start_trace() { trace_.emplace(); }
  // The trace lines recorded since the last call.
  QStringList take_trace_lines() { return std::exchange(trace_lines_, {}); }

  const TForm1& form() const { return form_; }
  const SimHost& host() const { return host_; }

  // The state line: "state: halted=H timer=T ... caption=CAPTION".
  static QString state_line(const TForm1& form);

 private:
  void execute(const Command& command);
  // Feeds the dialog its commands for as long as it stays open.
  void run_dialog(TForm2& dialog);
  void execute_dialog(TForm2& dialog, const Command& command);
  void write_file(const Command& command, const QByteArray& bytes);
  void report(const Command& command, const QString& message);

  std::vector<Command> commands_;
  std::size_t next_ = 0;
  QString script_name_;
  std::FILE* out_;
  std::FILE* err_;
  SimHost host_;
  TForm1 form_;
  std::unique_ptr<TForm2> dialog_;
  int failure_ = 0;  // the exit status once a command has failed
  std::optional<Trace> trace_;
  QStringList trace_lines_;
};

}  // namespace delvaro::sim
