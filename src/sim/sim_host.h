#pragma once
// The host of the headless runner: the headless host of the tests, whose
// boxes become event lines on the runner's output. Questions take their
// answers from the queue the script fills (`answer yes|no`), No when it is
// empty; the save and load dialog runs the script's dialog commands through
// on_dialog while it is shown.

#include <QByteArray>
#include <QSize>
#include <QString>
#include <cstdio>

#include "platform/headless_host.h"

namespace delvaro::sim {

// The line that reports a box: "info: TEXT" or "question: TEXT -> yes|no".
// A line break in TEXT (CR LF, or a lone CR or LF) is written as the two
// characters \n, so that every event stays on one line.
QString event_line(const HeadlessHost::Box& box);

// Writes one event line, UTF-8, ended by LF.
void write_event(std::FILE* out, const QString& line);

class SimHost : public HeadlessHost {
 public:
  SimHost(QSize screen, const QString& home, std::FILE* out);
};

}  // namespace delvaro::sim
