#pragma once
// The save and load dialog on the screen: a small modal window, centred,
// without a close box, that shows the controls of a TForm2 and hands the
// player's clicks and keys to its handlers.

#include <QDialog>

class QEventLoop;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace delvaro {

class TForm2;

// Shows the dialog modally over `parent` (or the whole program) and returns
// once one of its buttons has closed it. The dialog must already have been
// prepared and its FormShow run, as TForm2 does before asking the host to
// show it.
void exec_save_dialog(TForm2& dialog, QWidget* parent);

// The window itself, for exec_save_dialog and the tests.
class DialogView : public QDialog {
 public:
  DialogView(TForm2& dialog, QWidget* parent);
  ~DialogView() override;

  // Runs until the dialog closes; the window may hide and show itself again
  // meanwhile (it hides while a game is written or read).
  void run();

  QListWidget* file_list() const { return list_; }
  QLineEdit* name_box() const { return name_; }
  QPushButton* default_button() const { return button1_; }
  QPushButton* cancel_button() const { return button2_; }

 protected:
  // Esc, and any attempt to close the window, is the Cancel button.
  void reject() override;

 private:
  void after_handler();
  void hide_and_uncover();
  void show_state();
  void centre_on_screen();

  TForm2& dialog_;
  QListWidget* list_;
  QLineEdit* name_;
  QPushButton* button1_;
  QPushButton* button2_;
  bool showing_state_ = false;
  bool running_ = false;
  QEventLoop* loop_ = nullptr;
};

}  // namespace delvaro
