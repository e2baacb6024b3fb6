/*
 * Stores finished tapes as files in one folder and picks out the best run of a level. keep()
 * builds a free file name from the tape's date and level, writes the bytes and then calls tidy().
 * tidy() and best_of() both work from tapes(), which lists the folder afresh on each call, so no
 * index has to be held in step with the disk. They share better() as their ranking.
 */
#include "sim/tape_shelf.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <map>
#include <tuple>

#include "platform/plain_file.h"

namespace delvaro::sim {
namespace {

// The header is all that is read of a tape on the shelf.
constexpr qint64 header_bytes = 1024;

// Tuples compare left to right: 300 ticks with 9 bombs beats 301 ticks with none. Names begin with
// the date, so the smaller name is the older tape.
bool better(const ShelvedTape& a, const ShelvedTape& b) {
  // Fewest ticks, then fewest bombs laid; of two equal ones the older.
  return std::tuple(a.header.outcome_tick, a.header.bombs_laid, a.name) <
         std::tuple(b.header.outcome_tick, b.header.bombs_laid, b.name);
}

}  // namespace

bool TapeShelf::is_tape_name(const QString& name) {
  static const QRegularExpression shape(
      QStringLiteral("^[0-9]{8}-[0-9]{6}-(own-)?level[0-9]{1,9}(-[0-9]{1,4})?\\.tape$"));
  return shape.match(name).hasMatch();
}

std::optional<QString> TapeShelf::keep(const TapeRecorder::Finished& tape, QString* error) {
  auto fail = [&](const QString& why) -> std::optional<QString> {
    if (error) *error = why;
    return std::nullopt;
  };
  const QFileInfo place(folder_);
  // The folder is the game's own: a link under its name would send the
  // tapes somewhere else.
  if (place.isSymLink()) return fail(QStringLiteral("%1 is a symbolic link").arg(folder_));
  if (!place.isDir() && !QDir().mkpath(folder_))
    return fail(QStringLiteral("cannot make the folder %1").arg(folder_));

  // The date as the header has it, "2027-01-02 22:05:01 UTC", in the name.
  QString stamp = tape.header.date.left(19);
  // The dashes must go before the space becomes one: "2027-01-02 22:05:01" gives
  // "20270102-220501".
  stamp.remove(u'-').remove(u':').replace(u' ', u'-');
  const QString stem = stamp + (tape.header.level.external() ? QStringLiteral("-own") : QString()) +
                       QStringLiteral("-level%1").arg(tape.header.level.number);
  const QDir dir(folder_);
  QString name = stem + QStringLiteral(".tape");
  // exists() follows links and is false for a dangling one, so isSymLink() is asked as well.
  for (int n = 2;
       QFileInfo::exists(dir.filePath(name)) || QFileInfo(dir.filePath(name)).isSymLink(); ++n) {
    // is_tape_name() allows four digits at most in this suffix.
    if (n > 9999) return fail(QStringLiteral("too many tapes made within one second"));
    name = stem + QStringLiteral("-%1.tape").arg(n);
  }
  // Checked before writing, since tapes() would skip a file of another shape and tidy() would
  // never remove it.
  if (!is_tape_name(name)) return fail(QStringLiteral("the clock gave no usable date"));
  const QString path = dir.filePath(name);
  if (!replace_plain_file(path, tape.bytes))
    return fail(QStringLiteral("cannot write %1").arg(path));
  tidy();
  return path;
}

std::vector<ShelvedTape> TapeShelf::tapes() const {
  std::vector<ShelvedTape> found;
  const QDir dir(folder_);
  // Reversed name order puts later dates first, which tidy() relies on.
  const QStringList names =
      dir.entryList(QDir::Files | QDir::NoSymLinks, QDir::Name | QDir::Reversed);
  for (const QString& name : names) {
    if (!is_tape_name(name)) continue;
    const QString path = dir.filePath(name);
    const std::optional<QByteArray> bytes = read_plain_file(path, header_bytes);
    // A tape skipped here or below is also unknown to tidy(), so it is neither counted nor
    // removed.
    if (!bytes) continue;
    const ReadTape read = read_tape_header(*bytes);
    if (read.tape) found.push_back({path, name, read.tape->header});
  }
  return found;
}

std::optional<ShelvedTape> TapeShelf::best_of(const TapeLevel& level) const {
  std::optional<ShelvedTape> best;
  for (ShelvedTape& tape : tapes())
    if (tape.header.level == level && tape.header.outcome == Outcome::won &&
        (!best || better(tape, *best)))
      best = std::move(tape);
  return best;
}

void TapeShelf::tidy() {
  // The map points into this vector, which must stay unchanged until the end.
  const std::vector<ShelvedTape> all = tapes();
  // The best won tape of each level, by the level's label and hash.
  std::map<std::pair<QString, QByteArray>, const ShelvedTape*> best;
  for (const ShelvedTape& tape : all) {
    if (tape.header.outcome != Outcome::won) continue;
    const auto key = std::pair(tape.header.level.label(), tape.header.level.sha256);
    auto [at, fresh] = best.try_emplace(key, &tape);
    if (!fresh && better(tape, *at->second)) at->second = &tape;
  }
  int others = 0;
  for (const ShelvedTape& tape : all) {  // newest first
    const auto key = std::pair(tape.header.level.label(), tape.header.level.sha256);
    const auto at = best.find(key);
    // Compares addresses, so just the one winning tape per level is spared.
    if (at != best.end() && at->second == &tape) continue;
    // The count rises first: the 50th other tape stays, the 51st goes.
    if (++others > tapes_kept_besides_the_best) QFile::remove(tape.path);
  }
}

}  // namespace delvaro::sim
