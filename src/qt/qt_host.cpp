#include "qt/qt_host.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

#include "qt/dialog_view.h"
#include "qt/game_folder.h"
#include "qt/game_view.h"
#include "qt/sound_player.h"
#include "saves/save_dialog.h"
#include "world/texts.h"

namespace delvaro {

QFont label_font(int pixel_height, bool underline) {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setStyleHint(QFont::SansSerif);
  font.setBold(true);
  font.setPixelSize(pixel_height);
  font.setUnderline(underline);
  return font;
}

QString box_text(const QString& text) {
  QString shown = text;
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return shown;
}

QtHost::QtHost()
    : run_box([](QMessageBox& box) {
        box.exec();
        return box.clickedButton();
      }),
      run_dialog([this](TForm2& dialog) { exec_save_dialog(dialog, view_); }) {}

QtHost::~QtHost() {
  if (cursor_hidden_) QGuiApplication::restoreOverrideCursor();
}

void QtHost::prepare(QMessageBox& box, QMessageBox::Icon icon, const QString& text) const {
  box.setIcon(icon);
  box.setWindowTitle(delvaro::text(Text::application_title, false));
  box.setTextFormat(Qt::PlainText);
  box.setText(box_text(text));
  box.setWindowModality(Qt::ApplicationModal);
}

void QtHost::before_box() {
  if (!view_) return;
  // What the event has drawn so far stands behind the box while it is open.
  view_->flush();
  view_->forget_keys();
}

void QtHost::uncover(QWidget& window) {
  // The game goes on drawing at once (a level build's progress display,
  // say) without returning to the event loop; the window's old place is
  // painted first so that no picture of it is left behind.
  const QRect covered = window.frameGeometry();
  window.hide();
  if (view_) view_->repaint_area(QRect(view_->mapFromGlobal(covered.topLeft()), covered.size()));
}

void QtHost::show_message(const QString& text, bool russian) {
  before_box();
  QMessageBox box(view_);
  prepare(box, QMessageBox::Information, text);
  QPushButton* ok = box.addButton(delvaro::text(Text::ok_button, russian), QMessageBox::AcceptRole);
  box.setDefaultButton(ok);
  box.setEscapeButton(ok);
  run_box(box);
  uncover(box);
  give_back_keyboard();
}

bool QtHost::ask(const QString& text, bool russian) {
  before_box();
  QMessageBox box(view_);
  prepare(box, QMessageBox::Question, text);
  QPushButton* yes = box.addButton(delvaro::text(Text::yes_button, russian), QMessageBox::YesRole);
  QPushButton* no = box.addButton(delvaro::text(Text::no_button, russian), QMessageBox::NoRole);
  // Enter answers Yes, Esc answers No.
  box.setDefaultButton(yes);
  box.setEscapeButton(no);
  const bool answer = run_box(box) == yes;
  uncover(box);
  give_back_keyboard();
  if (on_answer) on_answer(answer);
  return answer;
}

void QtHost::show_dialog(ModalDialog& dialog) {
  before_box();
  run_dialog(dialog);
  give_back_keyboard();
  if (view_) view_->flush();
}

void QtHost::give_back_keyboard() {
  // Without a window manager nobody else hands the focus back once a box
  // or the dialog has gone.
  if (view_ && view_->isVisible()) view_->activateWindow();
}

void QtHost::play_sound(Sound sound) {
  if (sounds_) sounds_->play(sound);
}

void QtHost::toggle_mute() {
  if (sounds_) sounds_->set_muted(!sounds_->muted());
}

bool QtHost::muted() const {
  return !sounds_ || sounds_->muted();
}

void QtHost::repaint_now(const Control& control) {
  if (view_) view_->repaint_control(control);
}

void QtHost::set_cursor_visible(bool visible) {
  // One switch for the whole program, over every window, as the cursor is
  // hidden for the whole game and shown only while the dialog is open.
  if (visible == !cursor_hidden_) return;
  cursor_hidden_ = !visible;
  if (cursor_hidden_)
    QGuiApplication::setOverrideCursor(QCursor(Qt::BlankCursor));
  else
    QGuiApplication::restoreOverrideCursor();
}

void QtHost::terminate() {
  QCoreApplication::exit(0);
}

QSize QtHost::screen_size() const {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->geometry().size() : QSize(1024, 768);
}

QString QtHost::game_folder() const {
  return game_folder_for(QCoreApplication::applicationDirPath());
}

int QtHost::text_width(const QString& text, int pixel_height) const {
  return QFontMetrics(label_font(pixel_height)).horizontalAdvance(text);
}

}  // namespace delvaro
