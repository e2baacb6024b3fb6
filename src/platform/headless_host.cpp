/*
 * Stands in for a screen by recording what the game shows and answering its questions from a
 * queue, so a run can be scripted and checked afterwards.
 */
#include "platform/headless_host.h"

#include <QDir>

namespace delvaro {

HeadlessHost::HeadlessHost(QSize screen, QString game_folder) : screen_(screen) {
  set_game_folder(game_folder.isEmpty() ? QDir::currentPath() : game_folder);
}

void HeadlessHost::set_game_folder(const QString& folder) {
  // cleanPath drops a trailing slash except on the root, hence the check before adding one:
  // "sets/a/" becomes "sets/a" and then "sets/a/" again.
  folder_ = QDir::cleanPath(folder);
  if (!folder_.endsWith('/')) folder_ += '/';
}

void HeadlessHost::show_message(const QString& text, bool russian) {
  boxes.push_back({Box::information, text, russian, true});
  if (on_box) on_box(boxes.back());
}

bool HeadlessHost::ask(const QString& text, bool russian) {
  bool answer = false;
  if (!answers_.empty()) {
    answer = answers_.front();
    answers_.pop_front();
  }
  // Recorded after the answer is taken, so on_box sees the box with its reply.
  boxes.push_back({Box::question, text, russian, answer});
  if (on_box) on_box(boxes.back());
  return answer;
}

void HeadlessHost::show_dialog(ModalDialog& dialog) {
  on_dialog(dialog);
}

void HeadlessHost::repaint_now(const Control&) {
  ++repaints;
}

// The advance is 7/11 of the height, rounded up: height 16 gives 122 / 11 = 11, so five characters
// measure 55.
int HeadlessHost::text_width(const QString& text, int pixel_height) const {
  // A fixed advance keeps every measurement, and so every caption's place,
  // the same on every machine.
  return static_cast<int>(text.size()) * ((pixel_height * 7 + 10) / 11);
}

QStringList HeadlessHost::box_texts() const {
  QStringList texts;
  for (const Box& box : boxes) texts << box.text;
  return texts;
}

}  // namespace delvaro
