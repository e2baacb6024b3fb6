#pragma once
// The level editor's main window: the board in the middle, the palette of
// cell kinds and the warnings beside it, the tools on the toolbar, the
// pointer's cell and the level's counts in the status bar.

#include <QMainWindow>
#include <QMessageBox>
#include <QString>
#include <functional>
#include <memory>

#include "editor/board_view.h"
#include "editor/level_document.h"
#include "editor/level_set.h"

class QActionGroup;
class QLabel;
class QListWidget;
class QMenu;
class QScrollArea;

namespace delvaro::editor {

class TestPlay;

class EditorWindow : public QMainWindow {
  Q_OBJECT

 public:
  explicit EditorWindow(QWidget* parent = nullptr);
  ~EditorWindow() override;

  LevelDocument& document() { return document_; }
  BoardView& board_view() { return *view_; }
  const QString& file_path() const { return path_; }

  // Each asks first, when there is unsaved work; false when nothing was
  // opened (cancelled, or refused with a box).
  bool new_board();
  bool open_built_in(int number);
  bool open_picture(const QString& path);
  // Writes the picture (and, when cleared, its solution beside it); false
  // with a box saying why when it cannot.
  bool save_to(const QString& path);
  bool save();

  void set_tool(Tool tool);
  void choose_kind(Cell kind, bool primary);

  // The tape of the test play that cleared the board as it is now.
  const QByteArray& winning_tape() const { return winning_tape_; }
  // Marks the board cleared by a winning tape (its whole text).
  void take_win(const Par& par, const QByteArray& tape);

  // Adds the board to the end of a level set, with its winning tape; a
  // board that is not cleared is refused with a box.
  bool add_to_my_levels(LevelSet& set);
  // The player's own set, in the game's folder.
  LevelSet& my_levels() { return *my_levels_; }
  void set_levels_folder(const QString& folder);
  void show_my_levels();

  // Test play: the board as it is now in the game's own window.
  void start_test_play();
  TestPlay* test_play() const { return test_play_.get(); }

  // The warning lines shown beside the board.
  QStringList warning_lines() const;
  QString counts_text() const;
  QString pointer_text() const;

  // How boxes and the unsaved-work question are shown; the tests answer in
  // their place.
  std::function<void(const QString& text)> show_box;
  std::function<QMessageBox::StandardButton(const QString& text)> ask_unsaved;
  std::function<QMessageBox::StandardButton(const QString& text)> ask_sure;

  // The solution file kept beside a level picture.
  static QString solution_path_for(const QString& picture_path);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void build_actions();
  void build_docks();
  bool may_discard();
  void adopt(const LevelBoard& board, const QString& path);
  void refresh_title();
  void refresh_status();
  void refresh_warnings();
  void refresh_kinds();
  void add_recent(const QString& path);
  void fill_recent_menu();
  void open_picture_dialog();
  bool save_as_dialog();
  void end_test_play();

  LevelDocument document_;
  BoardView* view_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  QString path_;
  QByteArray winning_tape_;
  std::optional<QPoint> hovered_;
  QLabel* pointer_label_ = nullptr;
  QLabel* counts_label_ = nullptr;
  QLabel* cleared_label_ = nullptr;
  QLabel* kinds_label_ = nullptr;
  QListWidget* warnings_ = nullptr;
  QStringList shown_warnings_;
  QListWidget* palette_ = nullptr;
  QActionGroup* tools_ = nullptr;
  QMenu* recent_menu_ = nullptr;
  std::unique_ptr<TestPlay> test_play_;
  std::unique_ptr<LevelSet> my_levels_;
};

}  // namespace delvaro::editor
