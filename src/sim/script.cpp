/*
 * Turns the bytes of a script into a list of commands, or stops at the first bad line with its
 * number and a message. Each line is decoded on its own, skipped if blank or a comment, and
 * otherwise read word by word: the first word picks the command and the rest fill in its fields.
 * The key table serves both directions, from name to code when parsing and from code to name for
 * callers. Nothing runs here, so a script can be refused before it touches a game.
 */
#include "sim/script.h"

#include <QStringDecoder>
#include <array>
#include <utility>

namespace delvaro::sim {
namespace {

// Only space and tab separate words. Other Unicode spaces, such as a no-break space, stay part of
// the word.
bool is_blank(QChar c) {
  return c == u' ' || c == u'\t';
}

// Walks one line word by word. Words are separated by one or more blanks;
// some commands take the rest of the line as it stands instead.
class Words {
 public:
  // Holds a view, not a copy, so the line's string must outlive this object and the words taken
  // from it.
  explicit Words(QStringView line) : rest_(line) {}

  void skip_blanks() {
    qsizetype i = 0;
    while (i < rest_.size() && is_blank(rest_[i])) ++i;
    rest_ = rest_.mid(i);
  }
  // The next word, or an empty view at the end of the line.
  QStringView next() {
    // For "tick  5" the calls give "tick", "5" and then an empty view. The blanks after a word
    // stay in place until the following call skips them.
    skip_blanks();
    qsizetype i = 0;
    while (i < rest_.size() && !is_blank(rest_[i])) ++i;
    QStringView word = rest_.left(i);
    rest_ = rest_.mid(i);
    return word;
  }
  bool at_end() {
    skip_blanks();
    return rest_.isEmpty();
  }
  // Everything after the blanks that follow the last word, untouched.
  QStringView rest() {
    // Does not consume what it returns, so calling it twice gives the same text.
    skip_blanks();
    return rest_;
  }

 private:
  QStringView rest_;
};

// The names must end in a null character, as key_name relies on it. The size must match the rows:
// a missing row would leave a null name that the search would read. The two error messages for
// keys list these names by hand and need the same change as the table.
constexpr std::array<std::pair<const char16_t*, int>, 11> key_names{{
    {u"Left", key_left},
    {u"Right", key_right},
    {u"Up", key_up},
    {u"Down", key_down},
    {u"Enter", key_enter},
    {u"Esc", key_esc},
    {u"F1", key_f1},
    {u"F2", key_f2},
    {u"F3", key_f3},
    {u"F4", key_f4},
    {u"Pause", key_pause},
}};

QString quoted(QStringView word) {
  return u'"' + word.toString() + u'"';
}

// A path or list entry: the rest of the line without the blanks that end it,
// so that a stray space at the end of a line does not change the name.
QString trailing_trimmed(QStringView rest) {
  qsizetype end = rest.size();
  while (end > 0 && is_blank(rest[end - 1])) --end;
  return rest.left(end).toString();
}

// Parses one line that holds a command. Returns an error message, or an
// empty string when `command` has been filled in.
QString parse_command(QStringView line, Command& command) {
  // Expects a line with at least one word. After an error the command may be half filled, so the
  // caller discards it.
  Words words(line);
  const QStringView verb = words.next();

  // Call this only after the kind is set, since the message takes the command's name from it.
  auto no_more = [&](const QString& usage) -> QString {
    if (words.at_end()) return {};
    return QStringLiteral("unexpected %1 after %2 (usage: %3)")
        .arg(quoted(words.next()), command.name(), usage);
  };

  if (verb == u"key") {
    command.kind = Command::key;
    const QStringView name = words.next();
    if (name.isEmpty())
      return QStringLiteral("key needs a key name: Left Right Up Down Enter Esc F1 F2 F3 F4 Pause");
    bool known = false;
    for (const auto& [key_name, code] : key_names) {
      // Names must match in case as well: "Left" is known, "left" is not.
      if (name == QStringView(key_name)) {
        command.key_code = code;
        known = true;
      }
    }
    if (!known)
      return QStringLiteral(
                 "unknown key %1 (one of Left Right Up Down Enter Esc F1 F2 F3 F4 Pause)")
          .arg(quoted(name));
    // Modifiers may come in any order. The loop reads to the end of the line, so no check for
    // extra words is needed after it.
    for (QStringView modifier = words.next(); !modifier.isEmpty(); modifier = words.next()) {
      bool* flag = modifier == u"shift"  ? &command.shift.shift
                   : modifier == u"ctrl" ? &command.shift.ctrl
                   : modifier == u"alt"  ? &command.shift.alt
                                         : nullptr;
      if (flag == nullptr)
        return QStringLiteral("unknown modifier %1 (shift, ctrl or alt)").arg(quoted(modifier));
      if (*flag) return QStringLiteral("modifier %1 given twice").arg(quoted(modifier));
      *flag = true;
    }
    return {};
  }

  if (verb == u"tick") {
    command.kind = Command::tick;
    const QStringView count = words.next();
    if (!count.isEmpty()) {
      bool all_digits = true;
      // toInt alone would accept a sign, so "+5" and "-5" are refused here. A number too large,
      // such as 2147483648, passes this test but leaves ok false.
      for (QChar c : count) all_digits = all_digits && c >= u'0' && c <= u'9';
      bool ok = false;
      const int value = all_digits ? count.toInt(&ok, 10) : 0;
      if (!ok)
        return QStringLiteral("tick count %1 is not a whole number from 0 to 2147483647")
            .arg(quoted(count));
      // Without a number the count keeps the value a new Command starts with.
      command.count = value;
    }
    return no_more(QStringLiteral("tick [N]"));
  }

  if (verb == u"answer") {
    command.kind = Command::answer;
    const QStringView word = words.next();
    if (word == u"yes") {
      command.yes = true;
    } else if (word == u"no") {
      command.yes = false;
    } else {
      return word.isEmpty() ? QStringLiteral("answer needs yes or no")
                            : QStringLiteral("answer %1 is neither yes nor no").arg(quoted(word));
    }
    return no_more(QStringLiteral("answer yes|no"));
  }

  if (verb == u"dialog") {
    const QStringView action = words.next();
    if (action == u"select") {
      command.kind = Command::dialog_select;
      command.text = trailing_trimmed(words.rest());
      if (command.text.isEmpty()) return QStringLiteral("dialog select needs an entry name");
      return {};
    }
    if (action == u"type") {
      command.kind = Command::dialog_type;
      // Unlike select, this keeps blanks at the end and allows empty text, so "dialog type" alone
      // sets the name to nothing.
      command.text = words.rest().toString();
      return {};
    }
    if (action == u"ok") {
      command.kind = Command::dialog_ok;
      return no_more(QStringLiteral("dialog ok"));
    }
    if (action == u"cancel") {
      command.kind = Command::dialog_cancel;
      return no_more(QStringLiteral("dialog cancel"));
    }
    return action.isEmpty()
               ? QStringLiteral("dialog needs select, type, ok or cancel")
               : QStringLiteral("unknown dialog command %1 (select, type, ok or cancel)")
                     .arg(quoted(action));
  }

  if (verb == u"dump" || verb == u"shot") {
    command.kind = verb == u"dump" ? Command::dump : Command::shot;
    // The path runs to the end of the line and may hold blanks inside: "dump my game.txt " gives
    // "my game.txt".
    command.text = trailing_trimmed(words.rest());
    if (command.text.isEmpty()) return QStringLiteral("%1 needs a file path").arg(verb);
    return {};
  }

  if (verb == u"state") {
    command.kind = Command::state;
    return no_more(QStringLiteral("state"));
  }

  return QStringLiteral("unknown command %1 (key, tick, answer, dialog, dump, state or shot)")
      .arg(quoted(verb));
}

}  // namespace

// Gives an empty string for a code that is not in the table.
QString key_name(int key_code) {
  for (const auto& [name, code] : key_names)
    if (code == key_code) return QString::fromUtf16(name);
  return {};
}

QString Command::name() const {
  switch (kind) {
    case key:
      return QStringLiteral("key");
    case tick:
      return QStringLiteral("tick");
    case answer:
      return QStringLiteral("answer");
    case dialog_select:
      return QStringLiteral("dialog select");
    case dialog_type:
      return QStringLiteral("dialog type");
    case dialog_ok:
      return QStringLiteral("dialog ok");
    case dialog_cancel:
      return QStringLiteral("dialog cancel");
    case dump:
      return QStringLiteral("dump");
    case state:
      return QStringLiteral("state");
    case shot:
      return QStringLiteral("shot");
  }
  return {};
}

// On an error the commands read before it stay in the result, so callers must look at the error
// before using them.
Script parse_script(const QByteArray& bytes) {
  Script script;
  int number = 0;
  qsizetype start = 0;
  while (start < bytes.size()) {
    // Blank and comment lines are counted too, so the number matches what an editor shows.
    ++number;
    qsizetype end = bytes.indexOf('\n', start);
    // A last line without a newline ends at the end of the data. The start then becomes size + 1,
    // which ends the loop.
    if (end < 0) end = bytes.size();
    QByteArray raw = bytes.mid(start, end - start);
    start = end + 1;
    // Takes off the carriage return of a Windows line ending, which would otherwise become part of
    // the last word or path.
    if (raw.endsWith('\r')) raw.chop(1);

    // Stateless decoding reports a character cut off at the end of the line as an error instead of
    // waiting for more bytes.
    QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString line = decode(raw);
    // The decoding happens in the conversion to QString above, so the error can be asked for only
    // after it.
    if (decode.hasError()) {
      script.error = ParseError{number, QStringLiteral("the line is not valid UTF-8")};
      return script;
    }

    Words words(line);
    // A # starts a comment only as the first character after any blanks. Later in a line it is
    // ordinary text, as in "dump a#1.txt".
    if (words.at_end() || words.rest().startsWith(u'#')) continue;

    Command command;
    command.line = number;
    const QString message = parse_command(line, command);
    if (!message.isEmpty()) {
      script.error = ParseError{number, message};
      return script;
    }
    script.commands.push_back(std::move(command));
  }
  return script;
}

}  // namespace delvaro::sim
