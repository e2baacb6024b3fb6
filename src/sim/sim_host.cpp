/*
 * Turns each box the headless host reports into one line on the stream it was given, which must
 * stay open as long as the host is used.
 */
#include "sim/sim_host.h"

namespace delvaro::sim {

QString event_line(const HeadlessHost::Box& box) {
  QString text = box.text;
  // The pair goes first; otherwise the two single replacements would write one CR LF as two
  // breaks.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\\n"));
  text.replace(u'\r', QStringLiteral("\\n"));
  text.replace(u'\n', QStringLiteral("\\n"));
  if (box.kind == HeadlessHost::Box::information) return QStringLiteral("info: ") + text;
  return QStringLiteral("question: ") + text +
         (box.answer ? QStringLiteral(" -> yes") : QStringLiteral(" -> no"));
}

void write_event(std::FILE* out, const QString& line) {
  const QByteArray bytes = line.toUtf8() + '\n';
  std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), out);
}

SimHost::SimHost(QSize screen, const QString& home, std::FILE* out) : HeadlessHost(screen, home) {
  on_box = [out](const Box& box) { write_event(out, event_line(box)); };
}

}  // namespace delvaro::sim
