/*
 * Builds the editor's main window around one LevelDocument and a BoardView of it, and carries a
 * level through opening, editing, test play and saving. Document signals drive the status bar, the
 * warnings and the title, so edits need no refresh calls of their own. A board is replaced through
 * adopt(), which the opening methods reach only after may_discard() has settled unsaved work.
 * winning_tape_ goes with the document's cleared mark: a won test play sets both, losing the mark
 * empties the tape, and save_to and add_to_my_levels need the two together. Message boxes go
 * through replaceable function members.
 */
#include "editor/editor_window.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QScrollArea>
#include <QSettings>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <cerrno>
#include <cstring>

#include "editor/language.h"
#include "editor/my_levels_dialog.h"
#include "editor/test_play.h"
#include "platform/plain_file.h"
#include "qt/game_folder.h"
#include "qt/game_icon.h"
#include "world/embedded_assets.h"
#include "world/level_pictures.h"
#include "world/texts.h"

namespace delvaro::editor {
namespace {

constexpr int recent_count = 8;

QString kind_name(Cell code) {
  return kind_text(code);
}

// The sprite the game draws a kind with, from its own sprite sheet.
QIcon kind_icon(Cell code) {
  // Decoded once, on the first call; later icons are cut from the same image.
  static const QImage sheet = [] {
    const assets::Blob blob = assets::sprite_sheet();
    return QImage::fromData(blob.data, static_cast<int>(blob.size));
  }();
  const QPoint at = kind_of(code).sprite;
  return QIcon(QPixmap::fromImage(sheet.copy(at.x(), at.y(), cell_size, cell_size)));
}

// In the order of Tool.
constexpr Text tool_names[] = {Text::editor_tool_pencil,     Text::editor_tool_line,
                               Text::editor_tool_rectangle,  Text::editor_tool_filled_rectangle,
                               Text::editor_tool_flood_fill, Text::editor_tool_pick};

}  // namespace

EditorWindow::EditorWindow(QWidget* parent) : QMainWindow(parent) {
  setWindowIcon(game_icon());
  show_box = [this](const QString& text) {
    QMessageBox::warning(this, say(Text::editor_title), text);
  };
  // Cancel is also what Escape or closing the box gives, and may_discard treats it as a refusal.
  ask_unsaved = [this](const QString& text) {
    return QMessageBox::question(this, say(Text::editor_title), text,
                                 QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                                 QMessageBox::Save);
  };

  // No is the default button, so a hasty Enter does not confirm.
  ask_sure = [this](const QString& text) {
    return QMessageBox::question(this, say(Text::editor_title), text,
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
  };
  set_levels_folder(game_folder_for(QCoreApplication::applicationDirPath()));

  // The view has to exist before build_actions and build_docks: the actions call into it, and
  // build_docks ends by reading its two kinds for the label.
  view_ = new BoardView(document_);
  scroll_ = new QScrollArea;
  scroll_->setWidget(view_);
  // Resizable suits the starting zoom of 0, where the view stretches with the scroll area; the
  // zoom actions switch it to match.
  scroll_->setWidgetResizable(true);
  scroll_->setAlignment(Qt::AlignCenter);
  setCentralWidget(scroll_);
  view_->on_pick = [this](Cell kind, bool primary) { choose_kind(kind, primary); };

  pointer_label_ = new QLabel;
  counts_label_ = new QLabel;
  cleared_label_ = new QLabel;
  statusBar()->addWidget(pointer_label_, 1);
  statusBar()->addPermanentWidget(counts_label_);
  statusBar()->addPermanentWidget(cleared_label_);

  build_actions();
  build_docks();

  connect(view_, &BoardView::hovered, this, [this](std::optional<QPoint> cell) {
    hovered_ = cell;
    refresh_status();
  });
  connect(&document_, &LevelDocument::cells_changed, this, [this] {
    refresh_status();
    refresh_warnings();
  });
  connect(&document_, &LevelDocument::board_replaced, this, [this] {
    refresh_status();
    refresh_warnings();
  });
  // The tape is worth keeping only while the document counts as cleared, so it is dropped as soon
  // as the mark goes.
  connect(&document_, &LevelDocument::cleared_changed, this, [this] {
    if (!document_.cleared()) winning_tape_.clear();
    refresh_status();
  });
  connect(&document_.undo_stack(), &QUndoStack::cleanChanged, this, [this] { refresh_title(); });

  // Comes after the connections, labels and docks, because replacing the board can run slots that
  // write to them. It calls adopt directly, since there is no earlier work to ask about.
  adopt(LevelBoard::new_board(), QString());
  resize(1200, 860);
}

// Defined here, where TestPlay is a complete type: the header only declares it, and unique_ptr
// needs the full type to delete it.
EditorWindow::~EditorWindow() = default;

void EditorWindow::build_actions() {
  QMenu* file = menuBar()->addMenu(say(Text::editor_menu_file));
  QAction* action = file->addAction(say(Text::editor_menu_new), this, [this] { new_board(); });
  action->setShortcut(QKeySequence::New);
  action =
      file->addAction(say(Text::editor_menu_open_picture), this, [this] { open_picture_dialog(); });
  action->setShortcut(QKeySequence::Open);
  QMenu* built_in = file->addMenu(say(Text::editor_menu_open_built_in));
  // The number is captured by value, so each entry opens its own level; open_built_in looks it up
  // by number, not by position.
  for (int number = 1; number <= built_in_level_count; ++number)
    built_in->addAction(say(Text::level_prefix) + QString::number(number), this,
                        [this, number] { open_built_in(number); });
  recent_menu_ = file->addMenu(say(Text::editor_menu_open_recent));
  fill_recent_menu();
  file->addSeparator();
  action = file->addAction(say(Text::editor_menu_save), this, [this] { save(); });
  action->setShortcut(QKeySequence::Save);
  action = file->addAction(say(Text::editor_menu_save_as), this, [this] { save_as_dialog(); });
  action->setShortcut(QKeySequence::SaveAs);
  file->addSeparator();
  action = file->addAction(say(Text::editor_menu_quit), this, [this] { close(); });
  action->setShortcut(QKeySequence::Quit);

  QMenu* edit = menuBar()->addMenu(say(Text::editor_menu_edit));
  // The undo stack keeps the actions it creates enabled or disabled by itself, so nothing here has
  // to refresh them.
  action = document_.undo_stack().createUndoAction(this, say(Text::editor_menu_undo));
  action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
  edit->addAction(action);
  action = document_.undo_stack().createRedoAction(this, say(Text::editor_menu_redo));
  action->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
  edit->addAction(action);

  QMenu* view = menuBar()->addMenu(say(Text::editor_menu_view));
  auto* zooms = new QActionGroup(this);
  const std::pair<const char*, int> zoom_levels[] = {{"Zoom to &fit", 0}, {"&1x", 1}, {"&2x", 2}};
  for (const auto& [name, zoom] : zoom_levels) {
    // The init capture gives the lambda its own copy of the zoom; before C++20 a structured
    // binding cannot be captured by its plain name. At 1x and 2x the scroll area must stop
    // resizing the view, so that a board larger than the window gets scroll bars.
    action = view->addAction(QString::fromLatin1(name), this, [this, zoom = zoom] {
      view_->set_zoom(zoom);
      scroll_->setWidgetResizable(zoom == 0);
    });
    action->setCheckable(true);
    action->setChecked(zoom == 0);
    // The zoom value is added to the 0 key: Ctrl+0 fits, Ctrl+1 and Ctrl+2 choose the fixed sizes.
    action->setShortcut(QKeySequence(Qt::CTRL | (Qt::Key_0 + zoom)));
    zooms->addAction(action);
  }
  view->addSeparator();
  action =
      view->addAction(say(Text::editor_menu_grid), this, [this](bool on) { view_->set_grid(on); });
  action->setCheckable(true);
  action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));

  QToolBar* toolbar = addToolBar(say(Text::editor_menu_tools).remove(QLatin1Char('&')));
  toolbar->setObjectName(QStringLiteral("tools"));
  QMenu* tools = menuBar()->addMenu(say(Text::editor_menu_tools));
  tools_ = new QActionGroup(this);
  // The index serves three ends: cast to Tool it names the tool, stored as data it lets set_tool
  // find the action, and added to the 1 key it gives Alt+1 for the pencil up to Alt+6 for pick. A
  // tool added to the enum needs its name at the same place in tool_names.
  for (int i = 0; i < static_cast<int>(std::size(tool_names)); ++i) {
    action =
        tools->addAction(say(tool_names[i]), this, [this, i] { set_tool(static_cast<Tool>(i)); });
    action->setCheckable(true);
    action->setChecked(i == 0);
    action->setShortcut(QKeySequence(Qt::ALT | (Qt::Key_1 + i)));
    action->setData(i);
    tools_->addAction(action);
    toolbar->addAction(action);
  }

  QMenu* level = menuBar()->addMenu(say(Text::editor_menu_level));
  action = level->addAction(say(Text::editor_test_play), this, [this] { start_test_play(); });
  action->setShortcut(QKeySequence(Qt::Key_F5));
  action->setIcon(kind_icon(player));
  toolbar->addSeparator();
  toolbar->addAction(action);
  action = level->addAction(say(Text::editor_my_levels_menu), this, [this] { show_my_levels(); });
  action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
  toolbar->addAction(action);
}

// Replaces the whole set, so a reference taken earlier from my_levels() is no longer valid after
// this call.
void EditorWindow::set_levels_folder(const QString& folder) {
  my_levels_ = std::make_unique<LevelSet>(folder);
}

void EditorWindow::show_my_levels() {
  MyLevelsDialog dialog(*this, *my_levels_);
  dialog.exec();
}

// Both conditions count: the set stores the board's bitmap together with the tape that wins it, so
// a mark without a tape is refused as well. A failed append shows the set's own error text and
// also returns false.
bool EditorWindow::add_to_my_levels(LevelSet& set) {
  if (!document_.cleared() || winning_tape_.isEmpty()) {
    show_box(say(Text::editor_not_cleared_refused));
    return false;
  }
  QString error;
  if (!set.append(document_.board().bitmap(), winning_tape_, error)) {
    show_box(error);
    return false;
  }
  statusBar()->showMessage(say(Text::editor_added).arg(set.levels().size()));
  return true;
}

void EditorWindow::build_docks() {
  auto* palette_dock = new QDockWidget(say(Text::editor_cells), this);
  palette_dock->setObjectName(QStringLiteral("cells"));
  palette_dock->setFeatures(QDockWidget::DockWidgetMovable);
  auto* palette_box = new QWidget;
  auto* palette_layout = new QVBoxLayout(palette_box);
  palette_ = new QListWidget;
  palette_->setIconSize(QSize(cell_size, cell_size));
  // The keys of the kinds go to the window, never to a list's own search.
  palette_->setFocusPolicy(Qt::NoFocus);
  for (const CellKind& kind : cell_table) {
    auto* item = new QListWidgetItem(
        kind_icon(kind.code),
        say(Text::editor_palette_item).arg(kind_name(kind.code)).arg(kind.map_char));
    // The kind's code travels with the item, so the click handlers do not depend on the order of
    // the rows.
    item->setData(Qt::UserRole, static_cast<int>(kind.code));
    item->setToolTip(say(Text::editor_palette_tip));
    palette_->addItem(item);
  }
  palette_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(palette_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    choose_kind(static_cast<Cell>(item->data(Qt::UserRole).toInt()), true);
  });
  // The custom context menu signal stands in for a right click, which itemClicked does not tell
  // apart; below the last item itemAt gives null and nothing is chosen.
  connect(palette_, &QListWidget::customContextMenuRequested, this, [this](QPoint at) {
    if (QListWidgetItem* item = palette_->itemAt(at))
      choose_kind(static_cast<Cell>(item->data(Qt::UserRole).toInt()), false);
  });
  kinds_label_ = new QLabel;
  palette_layout->addWidget(palette_);
  palette_layout->addWidget(kinds_label_);
  palette_dock->setWidget(palette_box);
  addDockWidget(Qt::LeftDockWidgetArea, palette_dock);

  auto* warnings_dock = new QDockWidget(say(Text::editor_warnings), this);
  warnings_dock->setObjectName(QStringLiteral("warnings"));
  warnings_dock->setFeatures(QDockWidget::DockWidgetMovable);
  warnings_ = new QListWidget;
  warnings_->setWordWrap(true);
  warnings_->setFocusPolicy(Qt::NoFocus);
  warnings_dock->setWidget(warnings_);
  addDockWidget(Qt::RightDockWidgetArea, warnings_dock);
  // Needs kinds_label_ and view_, so it runs once the palette is built.
  refresh_kinds();
}

// Checking an action in the exclusive group unchecks the others. setChecked emits toggled but not
// triggered, so this does not call itself again through the menu action.
void EditorWindow::set_tool(Tool tool) {
  view_->tool = tool;
  for (QAction* action : tools_->actions())
    if (action->data().toInt() == static_cast<int>(tool)) action->setChecked(true);
}

void EditorWindow::choose_kind(Cell kind, bool primary) {
  (primary ? view_->primary : view_->secondary) = kind;
  refresh_kinds();
}

void EditorWindow::refresh_kinds() {
  kinds_label_->setText(
      say(Text::editor_buttons).arg(kind_name(view_->primary), kind_name(view_->secondary)));
}

void EditorWindow::keyPressEvent(QKeyEvent* event) {
  // A kind's map character chooses it for the left button (Shift with it
  // types the capital ones).
  const QString typed = event->text();
  // True only with no modifier or Shift alone, so Ctrl and Alt combinations pass on to the base
  // class. Digits from the number pad carry a modifier of their own and pass on too.
  if (typed.size() == 1 && event->modifiers() == (event->modifiers() & Qt::ShiftModifier)) {
    for (const CellKind& kind : cell_table) {
      if (typed.at(0) == QLatin1Char(kind.map_char)) {
        choose_kind(kind.code, true);
        return;
      }
    }
  }
  QMainWindow::keyPressEvent(event);
}

// True means the caller may replace or close the board. A clean undo stack passes without a
// question; otherwise the answer decides.
bool EditorWindow::may_discard() {
  if (document_.undo_stack().isClean()) return true;
  const QString name = path_.isEmpty() ? say(Text::editor_new_level) : QFileInfo(path_).fileName();
  switch (ask_unsaved(say(Text::editor_unsaved).arg(name))) {
    case QMessageBox::Save:
      // The result of the save is the answer: a cancelled file dialog or a failed write returns
      // false, and the unsaved board stays open.
      return save();
    case QMessageBox::Discard:
      return true;
    default:
      return false;
  }
}

// Asks nothing itself, so a caller with possible unsaved work must get a true from may_discard
// first. An empty path marks a level without a file, which makes save() ask for a name and the
// title show the new-level text. path_ is set before refresh_title reads it.
void EditorWindow::adopt(const LevelBoard& board, const QString& path) {
  document_.reset(board);
  path_ = path;
  winning_tape_.clear();
  refresh_title();
}

bool EditorWindow::new_board() {
  if (!may_discard()) return false;
  adopt(LevelBoard::new_board(), QString());
  return true;
}

bool EditorWindow::open_built_in(int number) {
  if (!may_discard()) return false;
  for (const assets::LevelBlob& level : assets::built_in_levels()) {
    if (level.number != number) continue;
    // fromRawData wraps the embedded bytes without copying them, so the array must not outlive
    // them; here it lasts only for the call.
    const LevelFile file = read_level_bitmap(QByteArray::fromRawData(
        reinterpret_cast<const char*>(level.bytes.data), static_cast<qsizetype>(level.bytes.size)));
    // An unreadable level leaves the loop for the same box as a number that is not found.
    if (file.status != LevelFile::ok) break;
    // A copy: saving it asks for a name of its own.
    adopt(LevelBoard::from_picture(file.picture), QString());
    return true;
  }
  show_box(text(Text::cannot_load_file, false) + QStringLiteral("level%1").arg(number));
  return false;
}

bool EditorWindow::open_picture(const QString& path) {
  // The question comes before the file is read, so a save made in answer to it stands even when
  // the new file is then refused.
  if (!may_discard()) return false;
  // Read as the game reads a level file, and refused with the game's words.
  const LevelFile file = read_level_file(path);
  if (file.status == LevelFile::unreadable) {
    show_box(text(Text::cannot_load_file, false) + path);
    return false;
  }
  if (file.status == LevelFile::wrong_size) {
    show_box(text(Text::wrong_picture_size, false));
    return false;
  }
  adopt(LevelBoard::from_picture(file.picture), path);
  add_recent(path);
  // Last on purpose: adopt empties the winning tape, so a win restored before it would be lost.
  TestPlay::restore_cleared(*this, path);
  return true;
}

void EditorWindow::open_picture_dialog() {
  const QString path =
      QFileDialog::getOpenFileName(this, say(Text::editor_open_title),
                                   QFileInfo(path_).absolutePath(), say(Text::editor_open_filter));
  if (!path.isEmpty()) open_picture(path);
}

// Only the last suffix is dropped: cave.v2.bmp gives cave.v2.solution.txt in the same folder.
// Pictures that differ only in that suffix therefore share one solution file.
QString EditorWindow::solution_path_for(const QString& picture_path) {
  const QFileInfo info(picture_path);
  return info.dir().filePath(info.completeBaseName() + QStringLiteral(".solution.txt"));
}

bool EditorWindow::save_to(const QString& path) {
  const QFileInfo target(path);
  // A folder, or a link to something that exists, is refused before anything is written; a name
  // with nothing there passes.
  if (target.exists() && (target.isSymLink() || !target.isFile())) {
    show_box(say(Text::editor_not_plain).arg(path));
    return false;
  }
  // Taken once, so the bytes written as the picture are the same ones handed to tape_for_file.
  const QByteArray picture = document_.board().bitmap();
  // Cleared first, so a zero after a failed write means that no system error was recorded, and the
  // box falls back to a general text instead of a stale reason.
  errno = 0;
  if (!replace_plain_file(path, picture)) {
    const int error = errno;
    show_box(say(Text::editor_cannot_save)
                 .arg(path, error ? QString::fromLocal8Bit(std::strerror(error))
                                  : say(Text::editor_not_written)));
    return false;
  }
  // The solution beside the picture proves it; a solution of an older
  // picture under that name proves nothing and goes.
  const QString solution = solution_path_for(path);
  if (document_.cleared() && !winning_tape_.isEmpty()) {
    const QByteArray tape = TestPlay::tape_for_file(winning_tape_, path, picture);
    // A failure here shows a box but does not fail the save, because the picture is already
    // written.
    if (!replace_plain_file(solution, tape)) {
      show_box(say(Text::editor_solution_not_written)
                   .arg(solution, QString::fromLocal8Bit(std::strerror(errno))));
    }
  } else {
    const QFileInfo old(solution);
    if (old.isFile() && !old.isSymLink()) QFile::remove(solution);
  }
  // Set before setClean, whose cleanChanged signal refreshes the title from path_. The later
  // refresh_title call is still needed: Save As on an already clean level changes the name without
  // that signal.
  path_ = path;
  document_.undo_stack().setClean();
  add_recent(path);
  refresh_title();
  statusBar()->showMessage(document_.cleared() ? say(Text::editor_saved_cleared).arg(path)
                                               : say(Text::editor_saved_not_cleared).arg(path));
  return true;
}

bool EditorWindow::save() {
  if (path_.isEmpty()) return save_as_dialog();
  return save_to(path_);
}

bool EditorWindow::save_as_dialog() {
  QString path = QFileDialog::getSaveFileName(this, say(Text::editor_save_title),
                                              path_.isEmpty() ? QStringLiteral("level.bmp") : path_,
                                              say(Text::editor_save_filter));
  // Cancelling returns false, which save() hands on to may_discard, so the board is kept.
  if (path.isEmpty()) return false;
  if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".bmp");
  return save_to(path);
}

void EditorWindow::add_recent(const QString& path) {
  QSettings settings;
  QStringList recent = settings.value(QStringLiteral("recent")).toStringList();
  // The absolute form makes one file one entry, however its path was given. Removing it before the
  // prepend moves a reopened file to the top instead of listing it twice, and the oldest entries
  // beyond recent_count fall off the end.
  const QString full = QFileInfo(path).absoluteFilePath();
  recent.removeAll(full);
  recent.prepend(full);
  while (recent.size() > recent_count) recent.removeLast();
  settings.setValue(QStringLiteral("recent"), recent);
  fill_recent_menu();
}

void EditorWindow::fill_recent_menu() {
  recent_menu_->clear();
  // A setting never written reads as an empty list, which leaves the submenu disabled.
  const QStringList recent = QSettings().value(QStringLiteral("recent")).toStringList();
  for (const QString& path : recent)
    recent_menu_->addAction(path, this, [this, path] { open_picture(path); });
  recent_menu_->setEnabled(!recent.isEmpty());
}

void EditorWindow::refresh_title() {
  const QString name = path_.isEmpty() ? say(Text::editor_new_level) : QFileInfo(path_).fileName();
  setWindowTitle(say(Text::editor_window_title).arg(name));
  // Qt shows this flag where the title holds a [*] mark, so the title text has to carry one.
  setWindowModified(!document_.undo_stack().isClean());
}

QString EditorWindow::counts_text() const {
  const LevelCounts c = count_cells(document_.board());
  return QStringLiteral(
             "Diamonds %1  Yellow %2  Olive %3  Bomb boxes %4  Extra lives %5  Players %6")
      .arg(c.diamonds)
      .arg(c.yellow_enemies)
      .arg(c.olive_enemies)
      .arg(c.bomb_boxes)
      .arg(c.extra_lives)
      .arg(c.players);
}

QString EditorWindow::pointer_text() const {
  // hovered_ comes from cell_at by way of the hovered signal, so when set it is a cell on the
  // board and can be looked up directly.
  if (!hovered_) return QString();
  return say(Text::editor_pointer)
      .arg(hovered_->x())
      .arg(hovered_->y())
      .arg(kind_name(document_.board().at(*hovered_)));
}

void EditorWindow::refresh_status() {
  pointer_label_->setText(pointer_text());
  counts_label_->setText(counts_text());
  if (const std::optional<Par>& par = document_.cleared())
    cleared_label_->setText(say(Text::editor_cleared).arg(par->ticks).arg(par->bombs_laid));
  else
    cleared_label_->setText(say(Text::editor_not_cleared));
}

QStringList EditorWindow::warning_lines() const {
  QStringList lines;
  for (const LevelWarning& warning : level_warnings(document_.board())) lines << warning.text;
  return lines;
}

void EditorWindow::refresh_warnings() {
  // Most strokes change no warning: the list is laid out anew only when
  // its lines change.
  QStringList lines = warning_lines();
  // The count matters on the first call: shown_warnings_ starts empty, so a board without warnings
  // would compare equal and the list would stay blank instead of saying that there are none.
  if (lines == shown_warnings_ && warnings_->count() > 0) return;
  shown_warnings_ = lines;
  warnings_->clear();
  if (lines.isEmpty()) warnings_->addItem(say(Text::editor_no_warnings));
  for (const QString& line : lines) warnings_->addItem(line);
}

// The mark comes first, the tape second: the cleared_changed handler empties the tape whenever the
// document is not cleared, so the tape is stored once the mark is in place.
void EditorWindow::take_win(const Par& par, const QByteArray& tape) {
  document_.set_cleared(par);
  winning_tape_ = tape;
  refresh_status();
}

void EditorWindow::start_test_play() {
  // One play at a time: test_play_ stays set from the start until end_test_play empties it.
  if (test_play_) return;
  QString error;
  auto play = std::make_unique<TestPlay>(document_.board(), error);
  // The constructor reports failure through error; returning here destroys the local play and
  // leaves test_play_ empty, so a later try can start.
  if (!error.isEmpty()) {
    show_box(error);
    return;
  }
  play->on_end = [this](const std::optional<TestPlay::Won>& won) {
    // A win counts for the board that was played, not one changed since.
    if (won && test_play_->board() == document_.board()) take_win(won->par, won->tape);
    // Ended from inside the play's own window: it goes once that is done.
    QTimer::singleShot(0, this, [this] { end_test_play(); });
  };
  // Stored before start(), because on_end compares the played board through test_play_ and must
  // find it there.
  test_play_ = std::move(play);
  test_play_->start();
}

// Destroys the play and its callback, so it must not be called directly from on_end. Emptying
// test_play_ is also what lets a new play start and the window close again.
void EditorWindow::end_test_play() {
  test_play_.reset();
  activateWindow();
  raise();
}

void EditorWindow::closeEvent(QCloseEvent* event) {
  // The running play is checked first, so closing during one is refused without asking about
  // unsaved work.
  if (test_play_ || !may_discard()) {
    event->ignore();
    return;
  }
  event->accept();
}

}  // namespace delvaro::editor
