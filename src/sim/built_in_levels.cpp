/*
 * Reads level maps and solutions from the Qt resources under :/levels and turns a file picked for
 * watching into a tape. A file with the tape's own first line is parsed as it is; a bare solution
 * needs a level number, then a header whose lives and bombs come from replaying the earlier
 * solutions in a headless game. Level numbers outside 1 to built_in_level_count are turned down
 * before any resource is opened.
 */
#include "sim/built_in_levels.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cstdio>
#include <memory>

#include "platform/headless_host.h"
#include "saves/save_dialog.h"
#include "sim/tape_play.h"
#include "world/embedded_assets.h"

namespace delvaro::sim {
namespace {

std::optional<QByteArray> resource(const QString& name) {
  QFile file(name);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  return file.readAll();
}

bool is_built_in(int number) {
  return number >= 1 && number <= built_in_level_count;
}

}  // namespace

QString built_in_level_name(int number) {
  if (!is_built_in(number)) return {};
  const std::optional<QByteArray> map =
      resource(QStringLiteral(":/levels/level%1.txt").arg(number));
  if (!map) return {};
  // "; Level 1: First Dig" on the first line.
  static const QRegularExpression header(QStringLiteral("^; Level [0-9]+: *([^\\r\\n]*)"));
  const QRegularExpressionMatch m = header.match(QString::fromUtf8(*map));
  return m.hasMatch() ? m.captured(1).trimmed() : QString();
}

std::optional<QByteArray> built_in_solution(int number) {
  if (!is_built_in(number)) return std::nullopt;
  return resource(QStringLiteral(":/levels/level%1.solution.txt").arg(number));
}

// Plays one game from level 1 and reads the counters off the form's labels, so the cost grows with
// the number: level 4 replays three solutions, level 1 none and gets a new game's counters as they
// stand.
std::optional<Start> solution_start(int number) {
  if (!is_built_in(number)) return std::nullopt;
  HeadlessHost host;
  TForm1 form(host);
  form.FormCreate();
  TForm2 dialog(form);
  form.external_levels = 0;
  form.begin_game(1, TForm1::new_game_lives, TForm1::new_game_bombs);
  for (int level = 1; level < number; ++level) {
    const std::optional<QByteArray> solution = built_in_solution(level);
    if (!solution) return std::nullopt;
    TapePlayer player(form, parse_script(*solution).commands,
                      [&host](bool yes) { host.queue_answer(yes); });
    player.play_to_end();
    // The next replay makes sense only if this one ended in the following level with the game
    // still running.
    if (form.level_number != level + 1 || form.halted != 0) return std::nullopt;
    // Nothing is shown: what was drawn is let go.
    for (Picture* picture : {&form.Image1, &form.image2, &form.Image4, &form.Image5})
      picture->take_dirty();
  }
  return Start{TForm1::counter(form.Label4), TForm1::counter(form.Label14)};
}

ReadTape read_watchable(const QByteArray& bytes, const QString& file_name) {
  if (bytes.startsWith("# Delvaro tape")) return read_tape(bytes);
  static const QRegularExpression by_name(QStringLiteral("^level([0-9]{1,2})\\.solution\\.txt$"));
  static const QRegularExpression by_line(QStringLiteral("^# Level ([0-9]{1,2}):"));
  QRegularExpressionMatch m = by_name.match(QFileInfo(file_name).fileName());
  // Without the multiline option ^ matches only at the very start, so the level must be named on
  // the first line.
  if (!m.hasMatch()) m = by_line.match(QString::fromUtf8(bytes.left(200)));
  // 0 is no built-in level, so a file without a number and one numbered out of range end in the
  // same refusal.
  const int number = m.hasMatch() ? m.captured(1).toInt() : 0;
  if (!is_built_in(number))
    return {std::nullopt,
            QStringLiteral("neither a tape nor a built-in level's solution (levelN.solution.txt)")};

  if (bytes.size() > tape_max_bytes)
    return {std::nullopt,
            QStringLiteral("larger than any solution (%1 bytes at most)").arg(tape_max_bytes)};
  // A solution is a tape without a header: the header is made for it.
  TapeHeader header;
  header.level = TapeLevel::built_in(number);
  header.version = QStringLiteral(DELVARO_VERSION);
  const std::optional<Start> start = solution_start(number);
  if (!start)
    return {std::nullopt,
            QStringLiteral("the solutions before level %1 do not bring a game to it").arg(number)};
  header.lives = start->lives;
  header.bombs = start->bombs;
  return read_tape_commands(bytes, header);
}

}  // namespace delvaro::sim
