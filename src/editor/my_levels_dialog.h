#pragma once
// "My levels": the player's own set as the game will play it, each level
// with its picture, its cleared mark and its par; the level being edited
// added at the end once it has been won, levels moved up and down and
// removed.

#include <QDialog>

#include "editor/level_set.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace delvaro::editor {

class EditorWindow;

class MyLevelsDialog : public QDialog {
  Q_OBJECT

 public:
  MyLevelsDialog(EditorWindow& window, LevelSet& set);

  // Reads the set anew and proves each level's solution.
  void refresh();
  // What the list shows, a line a level.
  QStringList lines() const;

  void add_current();
  void move(int number, int by);
  void remove_level(int number);
  void open_level(int number);

  // The number of the level chosen in the list, 0 for none.
  int chosen() const;

 private:
  void update_buttons();

  EditorWindow& window_;
  LevelSet& set_;
  int count_ = 0;
  QLabel* folder_label_ = nullptr;
  QListWidget* list_ = nullptr;
  QPushButton* add_ = nullptr;
  QPushButton* up_ = nullptr;
  QPushButton* down_ = nullptr;
  QPushButton* remove_ = nullptr;
  QPushButton* open_ = nullptr;
};

}  // namespace delvaro::editor
