/*
 * Shows the level set as a list with small pictures and lets the player add, reorder, remove and
 * open levels. Row and level number are tied: row 0 is level 1, so the list must hold one line for
 * every level in the set. The buttons act on the chosen number through LevelSet or the editor
 * window, and after a change refresh() rebuilds the whole list from the files.
 */
#include "editor/my_levels_dialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "editor/editor_window.h"
#include "editor/language.h"
#include "world/level_pictures.h"

namespace delvaro::editor {

MyLevelsDialog::MyLevelsDialog(EditorWindow& window, LevelSet& set)
    : QDialog(&window), window_(window), set_(set) {
  setWindowTitle(say(Text::editor_my_levels));
  auto* layout = new QVBoxLayout(this);
  folder_label_ = new QLabel;
  folder_label_->setWordWrap(true);
  layout->addWidget(folder_label_);
  list_ = new QListWidget;
  list_->setIconSize(QSize(board_width / 10, board_height / 10));
  list_->setMinimumSize(520, 420);
  layout->addWidget(list_);
  auto* buttons = new QHBoxLayout;
  add_ = new QPushButton(say(Text::editor_add_level));
  up_ = new QPushButton(say(Text::editor_move_up));
  down_ = new QPushButton(say(Text::editor_move_down));
  remove_ = new QPushButton(say(Text::editor_remove));
  open_ = new QPushButton(say(Text::editor_open));
  for (QPushButton* button : {add_, up_, down_, remove_, open_}) buttons->addWidget(button);
  layout->addLayout(buttons);
  auto* close = new QDialogButtonBox(QDialogButtonBox::Close);
  layout->addWidget(close);
  // The Close button has the reject role, so a click arrives as rejected().
  connect(close, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(add_, &QPushButton::clicked, this, [this] { add_current(); });
  connect(up_, &QPushButton::clicked, this, [this] { move(chosen(), -1); });
  connect(down_, &QPushButton::clicked, this, [this] { move(chosen(), 1); });
  connect(remove_, &QPushButton::clicked, this, [this] { remove_level(chosen()); });
  connect(open_, &QPushButton::clicked, this, [this] { open_level(chosen()); });
  connect(list_, &QListWidget::currentRowChanged, this, [this] { update_buttons(); });
  refresh();
}

// With no row chosen currentRow() is -1, so the result is 0, which the callers take as no level.
int MyLevelsDialog::chosen() const {
  return list_->currentRow() + 1;
}

void MyLevelsDialog::refresh() {
  // Read before clear(), which loses the current row.
  const int keep = list_->currentRow();
  list_->clear();
  folder_label_->setText(say(Text::editor_set_folder).arg(set_.folder()));
  // One document of its own serves to draw all the small pictures, leaving the window's level
  // untouched.
  LevelDocument drawing;
  const std::vector<SetLevel> levels = set_.levels();
  count_ = static_cast<int>(levels.size());
  for (const SetLevel& level : levels) {
    const LevelFile file = read_level_bitmap(level.picture);
    QString line = say(Text::level_prefix) + QString::number(level.number);
    QIcon icon;
    if (file.status == LevelFile::ok) {
      drawing.reset(LevelBoard::from_picture(file.picture));
      icon = QIcon(QPixmap::fromImage(drawing.picture().scaled(
          list_->iconSize(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    } else {
      // An unreadable picture still gets its line, without an icon; skipping it would shift the
      // numbers of the rows after it.
      line += say(Text::editor_set_unreadable);
    }
    // The solution is replayed at each refresh, so the mark follows from the files as they are
    // now.
    if (const std::optional<Par> par = prove(level))
      line += say(Text::editor_set_cleared).arg(par->ticks).arg(par->bombs_laid);
    else
      line += say(Text::editor_set_not_cleared);
    list_->addItem(new QListWidgetItem(icon, line));
  }
  // After level 4 of 4 is removed, the kept row 3 becomes 2, the new last one; with none chosen
  // before, -1 becomes 0. An empty set is left out because clamp needs its lower bound not above
  // the upper.
  if (count_ > 0) list_->setCurrentRow(std::clamp(keep, 0, count_ - 1));
  update_buttons();
}

QStringList MyLevelsDialog::lines() const {
  QStringList lines;
  for (int i = 0; i < list_->count(); ++i) lines << list_->item(i)->text();
  return lines;
}

void MyLevelsDialog::update_buttons() {
  const int number = chosen();
  add_->setEnabled(window_.document().cleared().has_value());
  add_->setToolTip(add_->isEnabled() ? QString() : say(Text::editor_win_first));
  up_->setEnabled(number > 1);
  // The first test is needed: with nothing chosen number is 0, which is below count_ in a set that
  // has levels.
  down_->setEnabled(number >= 1 && number < count_);
  remove_->setEnabled(number >= 1);
  open_->setEnabled(number >= 1);
}

void MyLevelsDialog::add_current() {
  if (window_.add_to_my_levels(set_)) {
    refresh();
    list_->setCurrentRow(count_ - 1);
  }
}

void MyLevelsDialog::move(int number, int by) {
  // swap_with_next() takes the earlier of the two numbers. Moving level 3 up swaps 2 and 3 and
  // then chooses row 1, which is level 2.
  const int first = by < 0 ? number - 1 : number;
  QString error;
  if (!set_.swap_with_next(first, error)) window_.show_box(error);
  // Done after a failure as well, since a swap that stopped midway may already have replaced some
  // files.
  refresh();
  list_->setCurrentRow(number - 1 + by);
}

void MyLevelsDialog::remove_level(int number) {
  if (number < 1) return;
  if (window_.ask_sure(say(Text::editor_remove_question).arg(number)) != QMessageBox::Yes) return;
  QString error;
  if (!set_.remove(number, error)) window_.show_box(error);
  refresh();
}

void MyLevelsDialog::open_level(int number) {
  if (number < 1) return;
  // The dialog closes only when the picture was opened; otherwise the list stays for another
  // choice.
  if (window_.open_picture(set_.picture_path(number))) accept();
}

}  // namespace delvaro::editor
