#include "editor/level_set.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>

#include "editor/language.h"
#include "editor/test_play.h"
#include "platform/plain_file.h"
#include "sim/replay.h"
#include "sim/tape.h"

namespace delvaro::editor {
namespace {

// A level picture is 60 x 40 cells; anything much larger is no level.
constexpr qint64 largest_picture = 1 << 20;

QString why() {
  return errno ? QString::fromLocal8Bit(std::strerror(errno)) : say(Text::editor_not_written);
}

}  // namespace

QString LevelSet::picture_path(int number) const {
  return QDir(folder_).filePath(QStringLiteral("level%1.bmp").arg(number));
}

QString LevelSet::solution_path(int number) const {
  return QDir(folder_).filePath(QStringLiteral("level%1.solution.txt").arg(number));
}

std::vector<SetLevel> LevelSet::levels() const {
  std::vector<SetLevel> levels;
  for (int number = 1;; ++number) {
    // As the game looks for the next level: a folder of that name is none.
    if (!QFileInfo(picture_path(number)).isFile()) break;
    const std::optional<QByteArray> picture =
        read_plain_file(picture_path(number), largest_picture);
    if (!picture) break;
    SetLevel level{number, *picture, {}};
    if (const std::optional<QByteArray> solution =
            read_plain_file(solution_path(number), sim::tape_max_bytes))
      level.solution = *solution;
    levels.push_back(level);
  }
  return levels;
}

bool LevelSet::step(QString& error) {
  if (before_step && !before_step(steps_++)) {
    error = QStringLiteral("stopped");
    return false;
  }
  return true;
}

bool LevelSet::remove_file(const QString& path, QString& error) {
  const QFileInfo info(path);
  if (!info.exists() && !info.isSymLink()) return true;
  if (!step(error)) return false;
  if (!QFile::remove(path)) {
    error = say(Text::editor_cannot_remove).arg(path);
    return false;
  }
  return true;
}

bool LevelSet::put(int number, const SetLevel& level, QString& error) {
  // The solution goes first: a picture whose solution did not follow shows
  // as not cleared, never as cleared by another level's tape.
  const QString picture = picture_path(number);
  if (level.solution.isEmpty()) {
    if (!remove_file(solution_path(number), error)) return false;
  } else {
    if (!step(error)) return false;
    errno = 0;
    if (!replace_plain_file(solution_path(number),
                            TestPlay::tape_for_file(level.solution, picture, level.picture))) {
      error = say(Text::editor_cannot_write).arg(solution_path(number), why());
      return false;
    }
  }
  if (!step(error)) return false;
  errno = 0;
  if (!replace_plain_file(picture, level.picture)) {
    error = say(Text::editor_cannot_write).arg(picture, why());
    return false;
  }
  return true;
}

bool LevelSet::append(const QByteArray& picture, const QByteArray& solution, QString& error) {
  if (!QDir().mkpath(folder_)) {
    error = say(Text::editor_cannot_make_folder).arg(folder_);
    return false;
  }
  const int number = static_cast<int>(levels().size()) + 1;
  return put(number, {number, picture, solution}, error);
}

bool LevelSet::swap_with_next(int number, QString& error) {
  const std::vector<SetLevel> set = levels();
  if (number < 1 || number >= static_cast<int>(set.size())) {
    error = say(Text::editor_no_level_to_swap).arg(number);
    return false;
  }
  // The earlier one is copied to a number past the end first, so that it
  // is on disk whenever one of its places holds the other; that copy goes
  // last, picture first.
  const int spare = static_cast<int>(set.size()) + 1;
  return put(spare, set[number - 1], error) && put(number, set[number], error) &&
         put(number + 1, set[number - 1], error) && remove_file(picture_path(spare), error) &&
         remove_file(solution_path(spare), error);
}

bool LevelSet::remove(int number, QString& error) {
  const std::vector<SetLevel> set = levels();
  const int count = static_cast<int>(set.size());
  if (number < 1 || number > count) {
    error = say(Text::editor_no_level_to_remove).arg(number);
    return false;
  }
  for (int at = number; at < count; ++at)
    if (!put(at, set[at], error)) return false;
  // The last number goes picture first, so the set ends one sooner.
  return remove_file(picture_path(count), error) && remove_file(solution_path(count), error);
}

std::optional<Par> prove(const SetLevel& level) {
  if (level.solution.isEmpty()) return std::nullopt;
  QTemporaryDir scratch;
  if (!scratch.isValid()) return std::nullopt;
  const QString picture = scratch.filePath(QStringLiteral("level.bmp"));
  const QString solution = scratch.filePath(QStringLiteral("level.solution.txt"));
  if (!replace_plain_file(picture, level.picture) || !replace_plain_file(solution, level.solution))
    return std::nullopt;
  const sim::ReplayResult result = sim::replay_picture(picture, solution);
  if (!result.passed || result.pars.empty()) return std::nullopt;
  return Par{result.pars.front().ticks, result.pars.front().bombs_laid};
}

}  // namespace delvaro::editor
