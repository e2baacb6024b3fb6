/*
 * Replays a tape's commands on a game form and checks a tape file against its own header.
 * TapePlayer feeds keys, answers and ticks to the form one step at a time and notes the first end
 * that level_end reports. check_tape reads the file, finds and verifies the picture if there is
 * one, builds the level in a scratch folder with begin_tape_level, plays to the end and compares
 * outcome and tick count. The level has to be built before the player takes its first step.
 */
#include "sim/tape_play.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

#include "platform/plain_file.h"
#include "saves/save_dialog.h"
#include "sim/sim_host.h"

namespace delvaro::sim {
namespace {

constexpr qint64 largest_picture = 1 << 20;

// Lets a unique_ptr close the stream on whichever return leaves the function.
struct FileCloser {
  void operator()(std::FILE* f) const {
    if (f) std::fclose(f);
  }
};

QString ended(Outcome outcome, int tick) {
  return QStringLiteral("%1 at tick %2").arg(outcome_name(outcome)).arg(tick);
}

}  // namespace

TapePlayer::TapePlayer(TForm1& form, std::vector<Command> commands,
                       std::function<void(bool)> queue_answer)
    : form_(form), commands_(std::move(commands)), queue_answer_(std::move(queue_answer)) {}

// Only the first end is kept. The game may go on to another level afterwards, and ends in that one
// are not the tape's.
void TapePlayer::note_end(const GameMark& before, int key_code, std::optional<bool> first_answer,
                          int line) {
  if (outcome_) return;
  if (const std::optional<Outcome> outcome =
          level_end(before, GameMark::of(form_), key_code, first_answer)) {
    outcome_ = outcome;
    outcome_line_ = line;
  }
}

// A tick command is spread over several calls: "tick 3" only loads ticks_left_ and returns false,
// and the next three calls run one tick each while the timer is on.
bool TapePlayer::play_step() {
  if (ticks_left_ > 0) {
    // As in the runner: a tick while the timer is off does nothing, and
    // nothing could switch it on again before the tick command is done.
    if (!form_.Timer1.enabled()) {
      ticks_left_ = 0;
      return false;
    }
    --ticks_left_;
    // Tested before the event runs, so the tick that ends the level is not past the end but the
    // one after it is. Keys follow the same rule; a leftover answer alone does not count.
    if (outcome_) past_end_ = true;
    const GameMark before = GameMark::of(form_);
    form_.Timer1Timer();
    ++ticks_;
    note_end(before, 0, std::nullopt, tick_line_);
    return true;
  }
  if (next_ == commands_.size()) return false;
  const Command& command = commands_[next_++];
  switch (command.kind) {
    case Command::tick:
      ticks_left_ = command.count;
      tick_line_ = command.line;
      break;
    case Command::answer:
      // Kept twice: the host needs it for the question the next key asks, and level_end needs it
      // to tell Yes from No.
      answers_.push_back(command.yes);
      queue_answer_(command.yes);
      break;
    case Command::key: {
      if (outcome_) past_end_ = true;
      // The answers read since the last key belong to this one, as the recorder writes them just
      // ahead of it. They are cleared so that the next key does not inherit them.
      const std::optional<bool> first =
          answers_.empty() ? std::nullopt : std::optional<bool>(answers_.front());
      answers_.clear();
      const GameMark before = GameMark::of(form_);
      form_.FormKeyDown(command.key_code, command.shift);
      note_end(before, command.key_code, first, command.line);
      break;
    }
    default:
      break;  // a tape holds nothing else
  }
  return false;
}

// Keys and answers ahead of the next tick are played in the same call: "answer yes", "key F2",
// "tick 3" runs the key and the first of the three ticks. The result is also true when only keys
// were left and no tick ran.
bool TapePlayer::play_one_tick() {
  if (at_end()) return false;
  while (!at_end())
    if (play_step()) break;
  return true;
}

void TapePlayer::play_to_end() {
  while (!at_end()) play_step();
}

void begin_tape_level(TForm1& form, const TapeHeader& header) {
  // Set in both cases, because a form used before may still be switched to the other kind of
  // level.
  form.external_levels = header.level.external() ? 1 : 0;
  form.begin_game(header.level.number, header.lives, header.bombs);
}

// For /games/delvaro/tapes/a.tape this gives /games/delvaro, then /games/delvaro/tapes. Where
// there is no folder above, only the tape's own is listed.
QStringList default_picture_folders(const QString& tape_path) {
  const QDir own = QFileInfo(tape_path).absoluteDir();
  QDir game = own;
  QStringList folders;
  if (game.cdUp()) folders << game.path();
  folders << own.path();
  return folders;
}

// passed stays false until the last lines, so an early return only has to set the message.
TapeCheck check_tape(const QString& path, const QStringList& picture_folders) {
  TapeCheck check;
  const std::optional<QByteArray> bytes = read_plain_file(path, tape_max_bytes + 1);
  if (!bytes) {
    check.message = QStringLiteral("%1: cannot read it (not a readable plain file)").arg(path);
    return check;
  }
  const ReadTape read = read_tape(*bytes);
  if (!read.tape) {
    check.message = error_in(path, read.error);
    return check;
  }
  const TapeHeader& header = read.tape->header;

  QTemporaryDir home;
  if (!home.isValid()) {
    check.message = QStringLiteral("cannot make a scratch folder");
    return check;
  }
  if (header.level.external()) {
    std::optional<QByteArray> picture;
    QString found;
    // The first folder with a readable picture settles the search; if its hash differs, the later
    // folders are not tried.
    for (const QString& folder : picture_folders) {
      const QString candidate = QDir(folder).filePath(header.level.picture);
      picture = read_plain_file(candidate, largest_picture + 1);
      if (picture) {
        found = candidate;
        break;
      }
    }
    if (!picture) {
      check.message =
          QStringLiteral("%1: the picture %2 it was played on is not in %3")
              .arg(path, header.level.picture, picture_folders.join(QStringLiteral(", ")));
      return check;
    }
    const QByteArray hash = QCryptographicHash::hash(*picture, QCryptographicHash::Sha256).toHex();
    if (hash != header.level.sha256) {
      check.message =
          QStringLiteral(
              "%1: the picture %2 has changed since the tape was made: its SHA-256 is %3, the "
              "tape's is %4")
              .arg(path, found, QString::fromLatin1(hash),
                   QString::fromLatin1(header.level.sha256));
      return check;
    }
    // The bytes checked are the bytes played.
    if (!replace_plain_file(QDir(home.path()).filePath(header.level.picture), *picture)) {
      check.message = QStringLiteral("cannot copy the picture into a scratch folder");
      return check;
    }
  }

  // Locals are destroyed in reverse order, so the scratch folder and the stream, declared before
  // the host and the form, outlive both.
  const std::unique_ptr<std::FILE, FileCloser> nowhere(std::fopen("/dev/null", "w"));
  SimHost host(QSize(1024, 768), home.path(), nowhere.get());
  TForm1 form(host);
  form.FormCreate();
  TForm2 dialog(form);
  begin_tape_level(form, header);
  if (form.halted != 0) {
    QStringList boxes;
    for (const HeadlessHost::Box& box : host.boxes) boxes << event_line(box);
    check.message = QStringLiteral("%1: %2 could not be built: %3")
                        .arg(path, header.level.label(), boxes.join(QStringLiteral("; ")));
    return check;
  }
  TapePlayer player(form, read.tape->commands, [&host](bool yes) { host.queue_answer(yes); });
  player.play_to_end();

  const QString recorded = ended(header.outcome, header.outcome_tick);
  const QString what =
      QStringLiteral("%1: %2, recorded as %3").arg(path, header.level.label(), recorded);
  // Comes before the comparison because a tape can reach the recorded outcome and still hold keys
  // or ticks after it.
  if (player.played_past_the_end()) {
    check.message = QStringLiteral("%1, but it ended in %2 on line %3 and the tape goes on")
                        .arg(what, ended(*player.outcome(), player.ticks()))
                        .arg(player.outcome_line());
    return check;
  }
  // A load is not on the tape (its dialog is not): the tape ends on the
  // tick the saved game took over, with the level still in play.
  const bool as_recorded = header.outcome == Outcome::loaded ? !player.outcome().has_value()
                                                             : player.outcome() == header.outcome;
  // Both have to agree: a tape recorded as won at tick 412 fails if the replay wins at tick 411.
  // An outcome that never came is unequal to a recorded one.
  if (!as_recorded || player.ticks() != header.outcome_tick) {
    check.message =
        QStringLiteral("%1, but replayed it %2")
            .arg(what,
                 player.outcome()
                     ? QStringLiteral("ended in %1").arg(ended(*player.outcome(), player.ticks()))
                     : QStringLiteral("was still in play after %1 ticks").arg(player.ticks()));
    return check;
  }
  check.passed = true;
  check.message = QStringLiteral("%1: the replay keeps to it").arg(what);
  return check;
}

}  // namespace delvaro::sim
