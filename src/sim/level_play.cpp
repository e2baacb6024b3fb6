/*
 * Runs a game through Runner with its printed output sent to /dev/null, and judges the outcome
 * from the boxes the host recorded. Taking the box count before a command and passing it to
 * completed_since or boxes_since afterwards limits the answer to what that command showed.
 */
#include "sim/level_play.h"

#include <QFile>
#include <QRegularExpression>

#include "world/texts.h"

namespace delvaro::sim {

std::optional<QByteArray> read_file(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  return file.readAll();
}

int declared_lives_lost(const QByteArray& solution) {
  // Multiline, so the note may stand on any line; the first one counts, and without one the answer
  // is 0.
  static const QRegularExpression note(QStringLiteral("^#\\s*lives lost:\\s*([0-9]+)\\s*$"),
                                       QRegularExpression::MultilineOption);
  const QRegularExpressionMatch m = note.match(QString::fromUtf8(solution));
  return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// null_ is declared before runner_, so the sink is opened before the runner receives it and closed
// only after the runner is gone.
LevelGame::LevelGame(const QString& home, bool trace) : null_(std::fopen("/dev/null", "w")) {
  Options options;
  options.home = home;
  runner_ = std::make_unique<Runner>(std::vector<Command>{}, options, QStringLiteral("replay"),
                                     null_.get(), stderr);
  if (trace) runner_->start_trace();
}

int LevelGame::run_text(const char* script) {
  return runner_->run(parse_script(QByteArray(script)).commands, QStringLiteral("start"));
}

bool LevelGame::completed_since(std::size_t first, int level, bool last_level) const {
  for (std::size_t i = first; i < host().boxes.size(); ++i) {
    const HeadlessHost::Box& box = host().boxes[i];
    if (box.kind != HeadlessHost::Box::information) continue;
    // The text is compared whole, in the language the box was shown in, so another level's
    // congratulation does not count.
    if (last_level ? box.text == text(Text::all_levels_passed, box.russian)
                   : box.text == congratulation_text(
                                     text(Text::level_prefix, box.russian) + QString::number(level),
                                     box.russian))
      return true;
  }
  return false;
}

QString LevelGame::boxes_since(std::size_t first) const {
  QStringList lines;
  for (std::size_t i = first; i < host().boxes.size(); ++i) lines << event_line(host().boxes[i]);
  return lines.isEmpty() ? QStringLiteral("(no box)") : lines.join(QStringLiteral("; "));
}

}  // namespace delvaro::sim
