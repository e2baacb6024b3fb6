#pragma once
// A host without a screen, for the tests and the headless runner. Boxes are
// recorded instead of shown; questions take their answers from a queue and
// are answered No when it is empty.

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <vector>

#include "platform/host.h"

namespace delvaro {

class HeadlessHost : public Host {
 public:
  struct Box {
    enum Kind { information, question } kind;
    QString text;
    bool russian;
    bool answer;  // for questions
  };

  explicit HeadlessHost(QSize screen = {1024, 768}, QString game_folder = QString());

  void show_message(const QString& text, bool russian) override;
  bool ask(const QString& text, bool russian) override;
  void show_dialog(ModalDialog& dialog) override;
  void repaint_now(const Control& control) override;
  void set_cursor_visible(bool visible) override { cursor_visible = visible; }
  void terminate() override { terminated = true; }
  QSize screen_size() const override { return screen_; }
  QString game_folder() const override { return folder_; }
  int text_width(const QString& text, int pixel_height) const override;
  void play_sound(Sound sound) override {
    sounds.push_back(sound);
    if (on_sound) on_sound(sound);
  }

  void set_screen_size(QSize size) { screen_ = size; }
  void set_game_folder(const QString& folder);

  void queue_answer(bool yes) { answers_.push_back(yes); }

  // Every box shown so far, oldest first.
  std::vector<Box> boxes;
  QStringList box_texts() const;
  // Called for every box as it is shown (the runner prints them).
  std::function<void(const Box&)> on_box;
  // Runs the dialog while it is shown; without it (or for a dialog of
  // another kind) the dialog closes at once as if nothing had been pressed.
  DialogRunner on_dialog;

  // Every sound effect started so far, oldest first.
  std::vector<Sound> sounds;
  // Called for every sound effect as it starts (the runner prints them).
  std::function<void(Sound)> on_sound;

  int repaints = 0;
  bool cursor_visible = true;
  bool terminated = false;

 private:
  QSize screen_;
  QString folder_;
  std::deque<bool> answers_;
};

}  // namespace delvaro
