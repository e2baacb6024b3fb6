/*
 * Measures levels against fixed limits, with a list of known exceptions that must not get worse.
 * Map headers and the pending list are parsed beforehand; for each timed level figures_of turns
 * the timing into named numbers, broken_limits keeps those over their limit, and check_limits
 * compares these with what the list records. Problems are gathered as sentences rather than ending
 * the check, so a single call reports on every level it is given.
 */
#include "sim/level_limits.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

#include "sim/level_play.h"

namespace delvaro::sim {
namespace {

// The names are the keys of Figures and also the words of the pending list, whose pattern takes
// only small letters and hyphens; a new name has to fit it and be added to figure_names,
// figures_of and limit.
const QString loose = QStringLiteral("loose");
const QString mop_up = QStringLiteral("mop-up");
const QString earth_name = QStringLiteral("earth");
const QString windows = QStringLiteral("windows");
const QString unnamed = QStringLiteral("unnamed");

// Rounds before anything is compared: 0.2504 becomes 25 and meets a limit of 25, 0.2506 becomes
// 25.1 and breaks it. The result equals the same figure read back from the pending list, so an
// unchanged 44.1 does not count as worse.
double per_cent(double share) {
  return std::round(share * 1000.0) / 10.0;
}

QString figure_text(double value) {
  return QString::number(value, 'f', value == std::floor(value) ? 0 : 1);
}

// What a figure may be in a level, or none where it is free.
std::optional<double> limit(const QString& figure, int level, const LevelHeader& header) {
  if (figure == loose) return 4;
  if (figure == mop_up) return 25;
  if (figure == earth_name) {
    if (!header.earth_reason.isEmpty()) return std::nullopt;
    return 80;
  }
  if (figure == windows) {
    if (level >= 2 && level <= 10) return 0;
    if (level >= 11) return 2;
    return std::nullopt;
  }
  if (figure == unnamed && level >= 11) return 0;
  return std::nullopt;
}

const QStringList& figure_names() {
  static const QStringList names{loose, mop_up, earth_name, windows, unnamed};
  return names;
}

}  // namespace

LevelHeader parse_level_header(const QByteArray& map) {
  LevelHeader header;
  static const QRegularExpression timing(
      QStringLiteral("^;\\s*Timing:\\s*line\\s+([0-9]{1,6})\\s+\\S"));
  static const QRegularExpression earth(QStringLiteral("^;\\s*Earth:\\s*(.*\\S)?\\s*$"));
  // The first line without a semicolon, even a blank one, ends the header; notes further down are
  // not seen. Of several Earth lines the last one counts.
  for (const QByteArray& raw : map.split('\n')) {
    const QString line = QString::fromUtf8(raw).trimmed();
    if (!line.startsWith(u';')) break;
    if (const QRegularExpressionMatch m = earth.match(line); m.hasMatch()) {
      header.earth_reason = m.captured(1);
      if (header.earth_reason.isEmpty())
        header.mistakes << QStringLiteral("\"%1\" gives no reason").arg(line);
    } else if (QRegularExpression(QStringLiteral("^;\\s*Timing:")).match(line).hasMatch()) {
      const QRegularExpressionMatch t = timing.match(line);
      if (t.hasMatch())
        header.timing_lines.push_back(t.captured(1).toInt());
      else
        header.mistakes
            << QStringLiteral("\"%1\" does not say \"line N\" and what is timed there").arg(line);
    }
  }
  return header;
}

Figures figures_of(const LevelTiming& timing, const LevelHeader& header) {
  int named_not = 0;
  for (const WaitTiming& wait : timing.waits)
    if (wait.window() && std::find(header.timing_lines.begin(), header.timing_lines.end(),
                                   wait.wait.line) == header.timing_lines.end())
      ++named_not;
  return {{loose, timing.loose_diamonds},
          {mop_up, per_cent(timing.mop_up_share())},
          {earth_name, per_cent(timing.earth_share())},
          {windows, timing.windows()},
          {unnamed, named_not}};
}

// A figure exactly at its limit passes: 4 loose diamonds meet it, 5 break it. Figures that are
// free in this level are left out, so limit has a value for each name returned.
Figures broken_limits(int level, const Figures& figures, const LevelHeader& header) {
  Figures broken;
  for (const auto& [name, value] : figures)
    if (const std::optional<double> most = limit(name, level, header); most && value > *most)
      broken[name] = value;
  return broken;
}

// One bad line refuses the whole list: the levels read so far are dropped, and error starts with
// the line's number, counted from 1 with blank and comment lines included.
PendingList parse_pending_list(const QByteArray& text) {
  PendingList list;
  static const QRegularExpression entry(QStringLiteral("^level ([0-9]{1,2}): (.+)$"));
  static const QRegularExpression figure(QStringLiteral("^([a-z-]+) ([0-9]{1,4}(\\.[0-9])?)$"));
  int number = 0;
  for (const QByteArray& raw : text.split('\n')) {
    ++number;
    const QString line = QString::fromUtf8(raw).trimmed();
    if (line.isEmpty() || line.startsWith(u'#')) continue;
    auto refuse = [&](const QString& why) {
      list.levels.clear();
      list.error = QStringLiteral("%1: %2").arg(number).arg(why);
      return list;
    };
    const QRegularExpressionMatch m = entry.match(line);
    if (!m.hasMatch())
      return refuse(QStringLiteral("not \"level N: FIGURE VALUE, ...\": \"%1\"").arg(line));
    const int level = m.captured(1).toInt();
    if (level < 1 || level > last_built_in_level || list.levels.count(level))
      return refuse(QStringLiteral("level %1 is no level or listed twice").arg(level));
    // Creating the entry here is what lets the check above find a second line for the same level.
    Figures& figures = list.levels[level];
    for (const QString& part : m.captured(2).split(u',')) {
      const QRegularExpressionMatch f = figure.match(part.trimmed());
      if (!f.hasMatch() || !figure_names().contains(f.captured(1)) || figures.count(f.captured(1)))
        return refuse(QStringLiteral("\"%1\" is not one of %2 with its value, once")
                          .arg(part.trimmed(), figure_names().join(QStringLiteral(", "))));
      figures[f.captured(1)] = f.captured(2).toDouble();
    }
  }
  return list;
}

QStringList check_limits(const std::vector<LevelTiming>& levels,
                         const std::map<int, LevelHeader>& headers, const PendingList& pending) {
  QStringList wrong;
  for (const LevelTiming& timing : levels) {
    const int n = timing.level;
    const auto found = headers.find(n);
    // A level without a header is judged by an empty one: no reason for its earth and no window
    // named.
    const LevelHeader header = found == headers.end() ? LevelHeader{} : found->second;
    for (const QString& mistake : header.mistakes)
      wrong << QStringLiteral("level %1: the header's %2").arg(n).arg(mistake);
    // The counterpart of the unnamed figure, which counts windows without a name; this finds names
    // without a window.
    for (const int line : header.timing_lines) {
      bool window = false;
      for (const WaitTiming& wait : timing.waits)
        window = window || (wait.window() && wait.wait.line == line);
      if (!window)
        wrong << QStringLiteral(
                     "level %1: the header names line %2, which is no single-tick window")
                     .arg(n)
                     .arg(line);
    }
    const Figures figures = figures_of(timing, header);
    const Figures broken = broken_limits(n, figures, header);
    const auto listed = pending.levels.find(n);
    const Figures recorded = listed == pending.levels.end() ? Figures{} : listed->second;
    // With mop-up listed at 44.1, values of 44.1 and 40 pass and 44.2 is reported as worse; 25 is
    // no longer broken and is left to the loop after this one.
    for (const auto& [name, value] : broken) {
      const auto was = recorded.find(name);
      if (was == recorded.end())
        wrong << QStringLiteral("level %1: %2 %3 breaks its limit %4")
                     .arg(n)
                     .arg(name, figure_text(value), figure_text(*limit(name, n, header)));
      else if (value > was->second)
        wrong << QStringLiteral(
                     "level %1: %2 %3 is worse than the %4 the list of pending levels records")
                     .arg(n)
                     .arg(name, figure_text(value), figure_text(was->second));
    }
    // A listed figure that is free in this level is never broken, so it is reported here too.
    // figures.at relies on the list holding only names that parse_pending_list accepts.
    for (const auto& [name, value] : recorded)
      if (!broken.count(name))
        wrong << QStringLiteral(
                     "level %1: %2 %3 now meets its limit: take \"%2 %4\" off its line in the list "
                     "of pending levels")
                     .arg(n)
                     .arg(name, figure_text(figures.at(name)), figure_text(value));
  }
  return wrong;
}

}  // namespace delvaro::sim
