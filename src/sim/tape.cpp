/*
 * Writes, reads and records tapes, the text scripts that hold one level's play. Reading checks the
 * size, then the seven header lines, then the commands through parse_script, and stops at the
 * first mistake. Recording compares a GameMark taken before a key or tick with one taken after it,
 * and level_end turns the difference into an outcome. The front end has to call before_key,
 * answered and after_key, or before_tick and after_tick, in that order around the event.
 * header_lines and the reader's patterns describe the same text, so they have to change together.
 */
#include "sim/tape.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QRegularExpression>
#include <array>
#include <cstdio>

#include "platform/plain_file.h"

namespace delvaro::sim {
namespace {

// A level picture is never larger than this (the reader refuses it).
constexpr qint64 largest_picture = 1 << 20;

// Serves both directions, writing and reading. A new name has to fit the outcome pattern below:
// lower-case letters and spaces, twelve characters at most, or the reader refuses tapes that carry
// it.
constexpr std::array<std::pair<Outcome, const char*>, 6> outcome_names{{
    {Outcome::won, "won"},
    {Outcome::life_lost, "life lost"},
    {Outcome::replayed, "replay"},
    {Outcome::new_game, "new game"},
    {Outcome::quit, "quit"},
    {Outcome::loaded, "load"},
}};

std::optional<Outcome> outcome_named(QStringView name) {
  for (const auto& [outcome, text] : outcome_names)
    if (name == QLatin1String(text)) return outcome;
  return std::nullopt;
}

// The header's lines in their order, each matched whole. A number is at
// most nine digits, so it always fits.
const QRegularExpression& pattern(int line) {
  // Built once, on the first call. The index counts from 0, and the capture groups are the ones
  // read_tape_header takes by number, so a group added here shifts the numbers there.
  static const std::array<QRegularExpression, 8> patterns{
      QRegularExpression(QStringLiteral("^# Delvaro tape, format ([0-9]{1,9})$")),
      QRegularExpression(QStringLiteral(
          "^# level: (?:([0-9]{1,9})|(level[0-9]{1,9}\\.bmp) sha256 ([0-9a-f]{64}))$")),
      QRegularExpression(QStringLiteral("^# start: lives ([0-9]{1,9}), bombs ([0-9]{1,9})$")),
      QRegularExpression(QStringLiteral("^# outcome: ([a-z ]{1,12}) at tick ([0-9]{1,9})$")),
      QRegularExpression(QStringLiteral("^# bombs laid: ([0-9]{1,9})$")),
      QRegularExpression(
          QStringLiteral("^# date: ([0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} UTC)$")),
      QRegularExpression(QStringLiteral("^# game: delvaro ([0-9A-Za-z.+~-]{1,40})$")),
      QRegularExpression(),
  };
  return patterns[static_cast<std::size_t>(line)];
}

constexpr int header_line_count = 7;

const char* const header_shape =
    "a tape begins with the lines \"# Delvaro tape, format 1\", \"# level: ...\", "
    "\"# start: ...\", \"# outcome: ...\", \"# bombs laid: ...\", \"# date: ...\" and "
    "\"# game: ...\"";

// The hex digits come out in lower case, the only form the level pattern accepts and the form
// check_tape compares byte for byte.
QByteArray picture_hash(const QByteArray& bytes) {
  return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

}  // namespace

QString outcome_name(Outcome outcome) {
  for (const auto& [which, text] : outcome_names)
    if (which == outcome) return QString::fromLatin1(text);
  return {};
}

QString error_in(const QString& path, const QString& error) {
  const bool has_line = !error.isEmpty() && error.front().isDigit();
  return path + (has_line ? QStringLiteral(":") : QStringLiteral(": ")) + error;
}

QString TapeLevel::label() const {
  return external() ? picture : QStringLiteral("level %1").arg(number);
}

bool is_level_picture_name(const QString& name, int* number) {
  static const QRegularExpression shape(QStringLiteral("^level([1-9][0-9]{0,8})\\.bmp$"));
  const QRegularExpressionMatch m = shape.match(name);
  if (!m.hasMatch()) return false;
  if (number) *number = m.captured(1).toInt();
  return true;
}

QByteArray header_lines(const TapeHeader& h) {
  QString text = QStringLiteral("# Delvaro tape, format %1\n").arg(tape_format);
  if (h.level.external())
    text += QStringLiteral("# level: %1 sha256 %2\n")
                .arg(h.level.picture, QString::fromLatin1(h.level.sha256));
  else
    text += QStringLiteral("# level: %1\n").arg(h.level.number);
  text += QStringLiteral("# start: lives %1, bombs %2\n").arg(h.lives).arg(h.bombs);
  text +=
      QStringLiteral("# outcome: %1 at tick %2\n").arg(outcome_name(h.outcome)).arg(h.outcome_tick);
  text += QStringLiteral("# bombs laid: %1\n").arg(h.bombs_laid);
  text += QStringLiteral("# date: %1\n").arg(h.date);
  text += QStringLiteral("# game: delvaro %1\n").arg(h.version);
  return text.toUtf8();
}

// Goes through the lines by position, so their order is fixed and a file with fewer than seven is
// refused at the first one missing. The tape returned has a header and no commands.
ReadTape read_tape_header(const QByteArray& bytes) {
  ReadTape result;
  TapeHeader h;
  qsizetype start = 0;
  for (int line = 0; line < header_line_count; ++line) {
    qsizetype end = bytes.indexOf('\n', start);
    // The last line may lack its LF. After it, start lies beyond the end, so a further line reads
    // as empty and matches no pattern.
    if (end < 0) end = bytes.size();
    QByteArray raw = bytes.mid(start, end - start);
    start = end + 1;
    if (raw.endsWith('\r')) raw.chop(1);
    const QString text = QString::fromUtf8(raw);
    const QRegularExpressionMatch m = pattern(line).match(text);
    if (!m.hasMatch()) {
      result.error = QStringLiteral("%1: not a tape's header: %2").arg(line + 1).arg(header_shape);
      return result;
    }
    auto number = [&](int group) { return m.captured(group).toInt(); };
    switch (line) {
      case 0:
        if (number(1) != tape_format) {
          result.error = QStringLiteral("1: a tape of format %1; this game reads format %2")
                             .arg(m.captured(1))
                             .arg(tape_format);
          return result;
        }
        break;
      case 1:
        // Group 1 is captured only for a built-in level; groups 2 and 3 hold the picture's name
        // and hash. The pattern lets level03.bmp through, so the stricter name check below has to
        // refuse it.
        if (m.hasCaptured(1)) {
          h.level.number = number(1);
          if (h.level.number < 1 || h.level.number > 20) {
            result.error =
                QStringLiteral("2: there is no built-in level %1 (1 to 20)").arg(m.captured(1));
            return result;
          }
        } else if (!is_level_picture_name(m.captured(2), &h.level.number)) {
          result.error =
              QStringLiteral("2: \"%1\" is no level picture's name (level1.bmp, level2.bmp, ...)")
                  .arg(m.captured(2));
          return result;
        } else {
          h.level.picture = m.captured(2);
          h.level.sha256 = m.captured(3).toLatin1();
        }
        break;
      case 2:
        h.lives = number(1);
        h.bombs = number(2);
        if (h.lives < 1) {
          result.error = QStringLiteral("3: a level is played with at least one life");
          return result;
        }
        break;
      case 3: {
        // The pattern takes any short run of lower-case letters and spaces, so "lost" gets this
        // message, while "Won" has already failed as a malformed header.
        const std::optional<Outcome> outcome = outcome_named(m.captured(1));
        if (!outcome) {
          result.error = QStringLiteral(
                             "4: unknown outcome \"%1\" (won, life lost, replay, new game, quit "
                             "or load)")
                             .arg(m.captured(1));
          return result;
        }
        h.outcome = *outcome;
        h.outcome_tick = number(2);
        break;
      }
      case 4:
        h.bombs_laid = number(1);
        break;
      case 5:
        h.date = m.captured(1);
        break;
      case 6:
        h.version = m.captured(1);
        break;
      default:
        break;
    }
  }
  result.tape = Tape{h, {}};
  return result;
}

ReadTape read_tape_commands(const QByteArray& bytes, const TapeHeader& header) {
  ReadTape result;
  Script script = parse_script(bytes);
  if (script.error) {
    result.error = QStringLiteral("%1: %2").arg(script.error->line).arg(script.error->message);
    return result;
  }
  // The script language has more commands than a tape may hold, among them dump and shot, which
  // write files. One such line refuses the tape before anything is played.
  for (const Command& command : script.commands) {
    if (command.kind != Command::key && command.kind != Command::tick &&
        command.kind != Command::answer) {
      result.error =
          QStringLiteral("%1: \"%2\" in a tape, which holds key, answer and tick lines only")
              .arg(command.line)
              .arg(command.name());
      return result;
    }
  }
  result.tape = Tape{header, std::move(script.commands)};
  return result;
}

// The whole file goes on to the command reader, header included, so the line numbers in its errors
// count from the top of the file.
ReadTape read_tape(const QByteArray& bytes) {
  if (bytes.size() > tape_max_bytes)
    return {std::nullopt,
            QStringLiteral("larger than any tape (%1 bytes at most)").arg(tape_max_bytes)};
  const ReadTape header = read_tape_header(bytes);
  if (!header.tape) return header;
  return read_tape_commands(bytes, header.tape->header);
}

GameMark GameMark::of(const TForm1& form) {
  return {form.levels_built, form.level_number, TForm1::counter(form.Label4),
          TForm1::counter(form.Label14), form.can_close == 1};
}

// The order of the tests decides, since one event can change several marks. F2 costs a life and a
// load can change lives and level number, so both are tested before those. With lives going from 3
// to 2, F2 answered Yes gives replayed, while a tick gives life_lost. The recorder and TapePlayer
// share this function, so that a replay judges an end as the recording did.
std::optional<Outcome> level_end(const GameMark& before, const GameMark& after, int key_code,
                                 std::optional<bool> first_answer) {
  // A tick, or a key that asked nothing, counts as answered No.
  const bool yes = first_answer.value_or(false);
  if (after.quit && !before.quit) return Outcome::quit;
  if (key_code == key_enter && yes) return Outcome::new_game;
  if (key_code == key_f2 && yes) return Outcome::replayed;
  if (key_code == key_f4 && after.levels_built != before.levels_built) return Outcome::loaded;
  if (after.lives < before.lives) return Outcome::life_lost;
  if (after.level_number != before.level_number) return Outcome::won;
  // A level built anew in any other way ends the one before it too.
  if (after.levels_built != before.levels_built) return Outcome::life_lost;
  return std::nullopt;
}

// ---- Recording ---------------------------------------------------------------

TapeRecorder::TapeRecorder(const TForm1& form) : form_(form), seen_builds_(form.levels_built) {}

// Compares the form's build count with the last one seen. The constructor starts from the current
// count, so a level already built by then is not recorded; the next one built is.
void TapeRecorder::look_for_start(bool after_a_life) {
  if (form_.levels_built == seen_builds_) return;
  // Noted before the checks below, so a level passed over here is not considered again at the next
  // event.
  seen_builds_ = form_.levels_built;
  // A level rebuilt from a saved game is the saved game's, not a level
  // any tape could start from.
  if (form_.halted != 0 || form_.from_saved_game != 0) return;
  TapeHeader h;
  h.level.number = form_.level_number;
  if (form_.external_levels == 1) {
    const QString path = form_.external_level_path(form_.level_number);
    const std::optional<QByteArray> bytes = read_plain_file(path, largest_picture);
    if (!bytes) return;  // gone already: nothing could check the tape
    // Only the file name is kept, without its folder; the hash is what ties the tape to the
    // picture as it was when the level began.
    h.level.picture = QFileInfo(path).fileName();
    h.level.sha256 = picture_hash(*bytes);
  }
  h.lives = TForm1::counter(form_.Label4);
  h.bombs = TForm1::counter(form_.Label14);
  header_ = h;
  body_.clear();
  ticks_ = 0;
  pending_ticks_ = 0;
  mark_ = GameMark::of(form_);
  recording_ = true;
  if (on_started) on_started(header_, after_a_life);
}

// Called before the game gets the key. Looking for a start first catches a level built outside the
// recorded events, and the mark then shows the game as the key finds it.
void TapeRecorder::before_key(int key_code, ShiftState shift) {
  look_for_start();
  key_code_ = key_code;
  shift_ = shift;
  answers_.clear();
  if (recording_) mark_ = GameMark::of(form_);
}

void TapeRecorder::answered(bool yes) {
  answers_.push_back(yes);
}

void TapeRecorder::after_key() {
  if (recording_) {
    const QString name = key_name(key_code_);
    // The save and load keys open the dialog, whose own commands a tape
    // does not hold: a save changes nothing on the board, and a load ends
    // the tape. A key without a name does nothing in the game.
    if (!name.isEmpty() && key_code_ != key_f3 && key_code_ != key_f4) {
      // Ticks have to be written before the key they preceded. A key left off the tape does not
      // flush them, so three ticks, F3 and two more ticks become one line, "tick 5".
      flush_ticks();
      // Answers go ahead of their key because on replay they must be queued before the key asks
      // its question.
      for (bool yes : answers_) body_ += yes ? "answer yes\n" : "answer no\n";
      QString line = QStringLiteral("key ") + name;
      if (shift_.shift) line += QStringLiteral(" shift");
      if (shift_.ctrl) line += QStringLiteral(" ctrl");
      if (shift_.alt) line += QStringLiteral(" alt");
      body_ += line.toLatin1() + '\n';
      // A bomb is counted when Ctrl was held and the key left exactly one fewer, say 4 after 5;
      // Ctrl with a key that laid none leaves the count alone.
      if (shift_.ctrl && TForm1::counter(form_.Label14) == mark_.bombs - 1) ++header_.bombs_laid;
    }
  }
  after_event(key_code_);
}

void TapeRecorder::before_tick() {
  look_for_start();
  answers_.clear();
  if (recording_) mark_ = GameMark::of(form_);
}

void TapeRecorder::after_tick() {
  if (recording_) {
    // Counted before the end is looked for, so the tick that ends a level is included: a level won
    // during its 412th tick is recorded at tick 412. TapePlayer counts the same way.
    ++ticks_;
    ++pending_ticks_;
  }
  after_event(0);
}

// The finished tape must be handed over before look_for_start runs, because that clears the body
// and header for the next level, which the same event may have built.
void TapeRecorder::after_event(int key_code) {
  bool life_gone = false;
  if (recording_) {
    const std::optional<bool> first =
        answers_.empty() ? std::nullopt : std::optional<bool>(answers_.front());
    if (const std::optional<Outcome> outcome =
            level_end(mark_, GameMark::of(form_), key_code, first)) {
      finish(*outcome);
      life_gone = *outcome == Outcome::life_lost || *outcome == Outcome::replayed;
    } else if (body_.size() > tape_max_bytes) {
      // The tape is dropped without a call to on_finished, and recording resumes with the next
      // level built.
      std::fputs("delvaro: this level has gone on too long to be kept on a tape\n", stderr);
      recording_ = false;
    }
  }
  // The event may have built the next level, or this one anew.
  look_for_start(life_gone);
}

// Writes the waiting ticks as one line: nothing for 0, "tick" for 1, "tick 412" for 412.
void TapeRecorder::flush_ticks() {
  if (pending_ticks_ == 1) body_ += "tick\n";
  if (pending_ticks_ > 1) body_ += "tick " + QByteArray::number(pending_ticks_) + '\n';
  pending_ticks_ = 0;
}

void TapeRecorder::finish(Outcome outcome) {
  recording_ = false;
  // Ticks run since the last key are still waiting and belong to the body.
  flush_ticks();
  header_.outcome = outcome;
  header_.outcome_tick = ticks_;
  // The form has to match the header's date pattern; toUTC makes the fixed word UTC true whatever
  // zone the clock reports.
  header_.date = clock().toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss 'UTC'"));
  header_.version = version;
  if (on_finished) on_finished({header_, header_lines(header_) + body_});
}

}  // namespace delvaro::sim
