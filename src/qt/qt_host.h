#pragma once
// The host on real Qt windows: message boxes, the save and load dialog, the
// cursor, the screen and the game's own folder.

#include <QFont>
#include <QMessageBox>
#include <functional>

#include "platform/host.h"

class QAbstractButton;

namespace delvaro {

class GameView;
class SoundPlayer;

// The face every label of the game window is set in, bold, with the given
// character height in pixels.
QFont label_font(int pixel_height, bool underline = false);

// The text of a box as Qt shows it: the game's CR LF line breaks become
// plain line breaks.
QString box_text(const QString& text);

class QtHost : public Host {
 public:
  QtHost();
  ~QtHost() override;
  QtHost(const QtHost&) = delete;
  QtHost& operator=(const QtHost&) = delete;

  void show_message(const QString& text, bool russian) override;
  bool ask(const QString& text, bool russian) override;
  void show_dialog(ModalDialog& dialog) override;
  void repaint_now(const Control& control) override;
  void set_cursor_visible(bool visible) override;
  void terminate() override;
  QSize screen_size() const override;
  QString game_folder() const override;
  int text_width(const QString& text, int pixel_height) const override;
  void play_sound(Sound sound) override;

  // The game window that boxes belong to and controls are repainted on.
  void set_view(GameView* view) { view_ = view; }
  GameView* view() const { return view_; }
  // What plays the sound effects; without one the game is silent.
  void set_sound_player(SoundPlayer* sounds) { sounds_ = sounds; }
  // The M key: sound off, or on again.
  void toggle_mute();
  bool muted() const;
  bool cursor_visible() const { return !cursor_hidden_; }

  // Shows a prepared box modally and returns the button that closed it.
  // By default it runs the box's own event loop; the tests answer in its
  // place, so no real modal loop ever runs there.
  std::function<QAbstractButton*(QMessageBox&)> run_box;
  // Told every answer a question was given (a tape keeps them).
  std::function<void(bool)> on_answer;
  // Shows a dialog modally; by default the save and load dialog's Qt view.
  DialogRunner run_dialog;

 private:
  // Builds a box captioned with the program's name over the game window.
  void prepare(QMessageBox& box, QMessageBox::Icon icon, const QString& text) const;
  // Before a box or the dialog opens.
  void before_box();
  // Hides a closed box and repaints the game window where it was.
  void uncover(QWidget& window);
  // The keys go to the game window again once a box or the dialog is closed.
  void give_back_keyboard();

  GameView* view_ = nullptr;
  SoundPlayer* sounds_ = nullptr;
  bool cursor_hidden_ = false;
};

}  // namespace delvaro
