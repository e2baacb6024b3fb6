/*
 * Keeps which levels have been reached and the best win on each in a small text file.
 * ProgressKeeper follows the game: started and finished count the lives lost on a level and hand
 * results to ProgressFile, which updates Progress and rewrites the file when that changed
 * something. Progress holds one map in which an entry means reached and its optional Par is the
 * best win. parse accepts a whole file or nothing of it.
 */
#include "sim/progress.h"

#include <QRegularExpression>
#include <cstdio>
#include <tuple>

#include "platform/plain_file.h"
#include "sim/tape_shelf.h"

namespace delvaro::sim {
namespace {

const char* const first_line = "# Delvaro progress, format 1";

// The level, then for "best" the par: the same level forms as a tape's.
const QString level_form =
    QStringLiteral("(?:([1-9][0-9]{0,8})|(level[1-9][0-9]{0,8}\\.bmp) ([0-9a-f]{64}))");

// Group 1 is a built-in level's number, groups 2 and 3 an external picture's name and digest; the
// best line's own groups therefore start at 4, and a group added to level_form would shift them.
bool level_of(const QRegularExpressionMatch& m, TapeLevel& level) {
  if (m.hasCaptured(1)) {
    level = TapeLevel::built_in(m.captured(1).toInt());
    return level.number <= 20;
  }
  level.picture = m.captured(2);
  level.sha256 = m.captured(3).toLatin1();
  return is_level_picture_name(level.picture, &level.number);
}

QString level_text(const TapeLevel& level) {
  return level.external() ? level.picture + u' ' + QString::fromLatin1(level.sha256)
                          : QString::number(level.number);
}

}  // namespace

// Fewer ticks win first, then fewer bombs, then fewer lives: 500 ticks with 3 bombs beats 500 with
// 4 whatever the lives. The tape's name is not compared, and equal results are not better.
bool Par::better_than(const Par& other) const {
  return std::tuple(ticks, bombs_laid, lives_lost) <
         std::tuple(other.ticks, other.bombs_laid, other.lives_lost);
}

ProgressRead Progress::parse(const QByteArray& bytes) {
  static const QRegularExpression reached_line(QStringLiteral("^reached ") + level_form + u'$');
  static const QRegularExpression best_line(
      QStringLiteral("^best ") + level_form +
      QStringLiteral(" ([0-9]{1,9}) ([0-9]{1,9}) ([0-9]{1,9}) ([^ /\\\\]{1,80})$"));
  ProgressRead read;
  if (bytes.size() > max_bytes) {
    read.error = QStringLiteral("larger than any progress (%1 bytes at most)").arg(max_bytes);
    return read;
  }
  const QList<QByteArray> lines = bytes.split('\n');
  Progress progress;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    QByteArray raw = lines[i];
    if (raw.endsWith('\r')) raw.chop(1);
    const QString line = QString::fromUtf8(raw);
    auto refuse = [&](const QString& why) {
      read.error = QStringLiteral("%1: %2").arg(i + 1).arg(why);
      return read;
    };
    if (i == 0) {
      if (line != QLatin1String(first_line))
        return refuse(QStringLiteral("not a progress file (\"%1\" first)").arg(first_line));
      continue;
    }
    // bytes() ends with a line feed, so the split leaves one empty piece at the end; an empty line
    // anywhere else is refused.
    if (line.isEmpty() && i + 1 == lines.size()) break;
    TapeLevel level;
    if (QRegularExpressionMatch m = reached_line.match(line); m.hasMatch()) {
      if (!level_of(m, level)) return refuse(QStringLiteral("no such level"));
      // Leaves a par already read for the level in place, whereas a best line replaces it and
      // marks the level reached on its own.
      progress.levels_.try_emplace(key(level));
    } else if (m = best_line.match(line); m.hasMatch()) {
      if (!level_of(m, level)) return refuse(QStringLiteral("no such level"));
      const Par par{m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(),
                    m.captured(7)};
      if (!TapeShelf::is_tape_name(par.tape)) return refuse(QStringLiteral("no tape's name"));
      progress.levels_[key(level)] = par;
    } else {
      return refuse(QStringLiteral("neither a \"reached\" nor a \"best\" line"));
    }
  }
  read.progress = std::move(progress);
  return read;
}

QByteArray Progress::bytes() const {
  QString text = QString::fromLatin1(first_line) + u'\n';
  for (const auto& [k, par] : levels_) {
    const TapeLevel level{k.first, k.second.first, k.second.second};
    text += QStringLiteral("reached ") + level_text(level) + u'\n';
  }
  for (const auto& [k, par] : levels_) {
    if (!par) continue;
    const TapeLevel level{k.first, k.second.first, k.second.second};
    text += QStringLiteral("best %1 %2 %3 %4 %5\n")
                .arg(level_text(level))
                .arg(par->ticks)
                .arg(par->bombs_laid)
                .arg(par->lives_lost)
                .arg(par->tape);
  }
  return text.toUtf8();
}

bool Progress::reach(const TapeLevel& level) {
  return levels_.try_emplace(key(level)).second;
}

std::optional<Par> Progress::best(const TapeLevel& level) const {
  const auto at = levels_.find(key(level));
  return at == levels_.end() ? std::nullopt : at->second;
}

bool Progress::offer(const TapeLevel& level, const Par& par) {
  // The lookup creates a missing entry, so a win also counts as reached. An equal par is turned
  // down and the older tape stays.
  std::optional<Par>& best = levels_[key(level)];
  if (best && !par.better_than(*best)) return false;
  best = par;
  return true;
}

// ---- The file -----------------------------------------------------------------

ProgressFile::ProgressFile(QString path) : path_(std::move(path)) {
  const std::optional<QByteArray> bytes = read_plain_file(path_, Progress::max_bytes + 1);
  if (!bytes) return;  // none yet (or nothing readable): a fresh start
  ProgressRead read = Progress::parse(*bytes);
  if (read.progress)
    progress_ = std::move(*read.progress);
  else {
    say(QStringLiteral("delvaro: the progress file %1 is damaged (%2); it is started anew")
            .arg(path_, read.error));
    // progress_ is still empty here, so the damaged file is replaced by one with just the first
    // line.
    write();
  }
}

void ProgressFile::say(const QString& line) {
  said_ << line;
  std::fprintf(stderr, "%s\n", qPrintable(line));
}

void ProgressFile::write() {
  // The write is tried on each call and only the message is held back after the first failure, so
  // progress is kept again once the file can be written.
  if (replace_plain_file(path_, progress_.bytes()) || complained_) return;
  complained_ = true;
  say(QStringLiteral("delvaro: progress cannot be kept: %1 cannot be written").arg(path_));
}

void ProgressFile::reach(const TapeLevel& level) {
  if (progress_.reach(level)) write();
}

void ProgressFile::offer(const TapeLevel& level, const Par& par) {
  if (progress_.offer(level, par)) write();
}

void ProgressKeeper::started(const TapeHeader& header, bool again) {
  // Lives carry over only when the same level is started again; an empty level_ differs from any
  // header's level, which gives 0.
  if (!again || level_ != header.level) lives_lost_ = 0;
  level_ = header.level;
  file_.reach(header.level);
}

void ProgressKeeper::finished(const TapeHeader& header, const QString& tape_name) {
  switch (header.outcome) {
    case Outcome::life_lost:
    case Outcome::replayed:
      // Returns without clearing level_, so a start with again set goes on counting: two lives
      // lost and then a win offer a par with lives_lost 2.
      ++lives_lost_;
      return;
    case Outcome::won:
      // A par with any other name would make parse refuse the whole file at the next reading.
      if (TapeShelf::is_tape_name(tape_name))
        file_.offer(header.level, {header.outcome_tick, header.bombs_laid, lives_lost_, tape_name});
      break;
    case Outcome::new_game:
    case Outcome::quit:
    case Outcome::loaded:
      break;
  }
  level_.reset();
  lives_lost_ = 0;
}

}  // namespace delvaro::sim
