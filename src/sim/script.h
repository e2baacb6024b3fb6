#pragma once
// The commands of a delvaro-sim script, one per line. A script is read and
// checked whole before the first command runs, so a mistake on line 90 never
// leaves a half-played game behind.

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

#include "world/game_window.h"

namespace delvaro::sim {

struct Command {
  enum Kind {
    key,            // one key-down event: key_code, shift
    tick,           // count timer events
    answer,         // yes: the answer queued for the next question
    dialog_select,  // text: the list entry to select
    dialog_type,    // text: the name box's new text, exactly as written
    dialog_ok,
    dialog_cancel,
    dump,   // text: the file to write the saved-game lines to
    state,  // print one state line
    shot,   // text: the file to write the board picture to
  };

  Kind kind = state;
  int line = 0;  // 1 for the first line of the script
  int key_code = 0;
  ShiftState shift;
  int count = 1;
  bool yes = false;
  QString text;

  bool is_dialog() const {
    return kind == dialog_select || kind == dialog_type || kind == dialog_ok ||
           kind == dialog_cancel;
  }
  // The command word as written, for messages ("key", "dialog ok", ...).
  QString name() const;
};

struct ParseError {
  int line = 0;
  QString message;
};

struct Script {
  std::vector<Command> commands;
  std::optional<ParseError> error;  // set when the script was refused
};

// The name a script gives a key code ("Left", "F2"), or an empty string
// for a key the script language has no name for.
QString key_name(int key_code);

// Reads a whole script. Lines end with LF; a CR before it belongs to the
// line ending. The first mistake found refuses the whole script.
Script parse_script(const QByteArray& bytes);

}  // namespace delvaro::sim
