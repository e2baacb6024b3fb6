#include "qt/dialog_view.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>

#include "saves/save_dialog.h"

namespace delvaro {
namespace {

void place(QWidget& widget, const Control& control) {
  widget.setGeometry(control.bounds());
}

QFont dialog_font(bool bold) {
  QFont font(QStringLiteral("MS Sans Serif"));
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(11);
  font.setBold(bold);
  return font;
}

}  // namespace

DialogView::DialogView(TForm2& dialog, QWidget* parent)
    : QDialog(parent,
              // A title bar without system buttons: no close box.
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                  Qt::MSWindowsFixedSizeDialogHint),
      dialog_(dialog),
      list_(new QListWidget(this)),
      name_(new QLineEdit(this)),
      button1_(new QPushButton(this)),
      button2_(new QPushButton(this)) {
  setObjectName(QStringLiteral("Form2"));
  setWindowModality(Qt::ApplicationModal);
  setFixedSize(dialog.client_width, dialog.client_height);
  setFont(dialog_font(false));
  // Button face all over, black bold text in the list and the name box.
  QPalette face = palette();
  const QColor button_face = face.color(QPalette::Button);
  face.setColor(QPalette::Window, button_face);
  setPalette(face);
  setAutoFillBackground(true);
  QPalette fields = face;
  fields.setColor(QPalette::Base, button_face);
  fields.setColor(QPalette::Text, Qt::black);
  for (QWidget* field : {static_cast<QWidget*>(list_), static_cast<QWidget*>(name_)}) {
    field->setPalette(fields);
    field->setFont(dialog_font(true));
  }

  list_->setObjectName(QStringLiteral("FileListBox1"));
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setSortingEnabled(false);  // the dialog gives the order
  name_->setObjectName(QStringLiteral("Edit1"));
  button1_->setObjectName(QStringLiteral("Button1"));
  button2_->setObjectName(QStringLiteral("Button2"));
  place(*list_, dialog.FileListBox1);
  place(*name_, dialog.Edit1);
  place(*button1_, dialog.Button1);
  place(*button2_, dialog.Button2);
  // Enter presses the first button wherever the focus is, Esc the second.
  button1_->setDefault(true);
  button1_->setAutoDefault(false);
  button2_->setAutoDefault(false);

  // A changed selection and a click on an entry both raise the list's
  // change event, as the player expects from a file list.
  connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    if (showing_state_) return;
    const QModelIndexList chosen = list_->selectionModel()->selectedRows();
    dialog_.select_file(chosen.isEmpty() ? -1 : chosen.first().row());
    after_handler();
  });
  connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    if (showing_state_) return;
    dialog_.select_file(list_->row(item));
    after_handler();
  });
  connect(name_, &QLineEdit::textEdited, this, [this](const QString& typed) {
    dialog_.set_name_text(typed);
    after_handler();
  });
  connect(button1_, &QPushButton::clicked, this, [this] {
    dialog_.Button1Click();
    after_handler();
  });
  connect(button2_, &QPushButton::clicked, this, [this] {
    dialog_.Button2Click();
    after_handler();
  });

  // The dialog hides itself while it writes or reads a game and may come
  // back (a file that vanished); the window follows at once.
  dialog_.on_visibility_change = [this](bool on) {
    if (!running_) return;
    if (on) {
      show_state();
      show();
      raise();
      activateWindow();
    } else {
      hide_and_uncover();
    }
  };

  for (const QString& name : dialog.FileListBox1.items) list_->addItem(name);
  show_state();
  centre_on_screen();
}

DialogView::~DialogView() {
  dialog_.on_visibility_change = nullptr;
}

void DialogView::centre_on_screen() {
  const QScreen* screen =
      parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  QRect frame = frameGeometry();
  frame.moveCenter(screen->geometry().center());
  move(frame.topLeft());
}

void DialogView::show_state() {
  showing_state_ = true;
  setWindowTitle(dialog_.Caption);
  if (list_->count() != dialog_.FileListBox1.items.size()) {
    list_->clear();
    for (const QString& name : dialog_.FileListBox1.items) list_->addItem(name);
  }
  const int chosen = dialog_.FileListBox1.selected;
  if (chosen >= 0 && chosen < list_->count()) {
    list_->setCurrentRow(chosen, QItemSelectionModel::ClearAndSelect);
  } else {
    list_->clearSelection();
    list_->setCurrentRow(-1);
  }
  name_->setVisible(dialog_.Edit1.visible);
  if (name_->text() != dialog_.Edit1.text) name_->setText(dialog_.Edit1.text);
  button1_->setText(dialog_.Button1.caption);
  button1_->setEnabled(dialog_.Button1.enabled);
  button2_->setText(dialog_.Button2.caption);
  button2_->setEnabled(dialog_.Button2.enabled);
  showing_state_ = false;
}

void DialogView::after_handler() {
  if (!dialog_.open) {
    running_ = false;
    hide_and_uncover();
    if (loop_) loop_->quit();
    return;
  }
  show_state();
}

void DialogView::reject() {
  if (!dialog_.open) return;
  dialog_.Button2Click();
  after_handler();
}

void DialogView::run() {
  if (!dialog_.open) return;
  running_ = true;
  show_state();
  show();
  // Centred again now that the window system has given it its frame.
  centre_on_screen();
  raise();
  activateWindow();
  if (dialog_.focus == TForm2::Focus::name_box && name_->isVisible())
    name_->setFocus(Qt::OtherFocusReason);
  else
    list_->setFocus(Qt::OtherFocusReason);

  // An event loop of its own rather than QDialog::exec: hiding the window
  // while a game is written must not end the modal state.
  QEventLoop loop;
  loop_ = &loop;
  if (running_) loop.exec(QEventLoop::DialogExec);
  loop_ = nullptr;
  running_ = false;
  hide_and_uncover();
}

void DialogView::hide_and_uncover() {
  if (!isVisible()) return;
  // The game draws on at once (the progress display of a write or a read)
  // without returning to the event loop: the window below is repainted
  // where the dialog was before anything else is drawn there.
  const QRect covered = frameGeometry();
  hide();
  QWidget* below = parentWidget();
  if (below && below->isVisible())
    below->repaint(QRect(below->mapFromGlobal(covered.topLeft()), covered.size()) & below->rect());
}

void exec_save_dialog(TForm2& dialog, QWidget* parent) {
  DialogView view(dialog, parent);
  view.run();
}

}  // namespace delvaro
