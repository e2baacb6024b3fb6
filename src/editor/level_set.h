#pragma once
// The player's own level set: level1.bmp, level2.bmp, ... in the game's
// folder, each with its solution levelN.solution.txt beside it when it has
// been won. The game plays them in order up to the first missing number.
//
// Every change is made of whole-file replacements (a temporary renamed over
// the name) in an order that keeps the set playable after a crash at any
// point: each number is one file, and no number is missing before the last.
// A level may be there twice for a moment, never lost: removing level 2 of
// 4 copies 3 over 2, then 4 over 3, and only then takes 4 away; swapping
// 2 and 3 of 4 copies 2 to 5 first, and takes 5 away last.

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "editor/level_board.h"
#include "editor/level_document.h"

namespace delvaro::editor {

struct SetLevel {
  int number = 0;
  QByteArray picture;   // the file's bytes
  QByteArray solution;  // empty when there is none
};

class LevelSet {
 public:
  explicit LevelSet(QString folder) : folder_(std::move(folder)) {}

  const QString& folder() const { return folder_; }
  QString picture_path(int number) const;
  QString solution_path(int number) const;

  // The set as the game sees it: level1.bmp on, up to the first number
  // whose picture is missing.
  std::vector<SetLevel> levels() const;

  // Adds a level at the end, its solution first. False, with `error`
  // saying why, when a file cannot be written.
  bool append(const QByteArray& picture, const QByteArray& solution, QString& error);
  // Swaps levels `number` and `number` + 1.
  bool swap_with_next(int number, QString& error);
  // Removes level `number`; the ones after it move up one.
  bool remove(int number, QString& error);

  // Called before every file is changed, with a count of the steps so far;
  // false stops the change there, as a crash would (the tests).
  std::function<bool(int step)> before_step;

 private:
  // Puts a level's picture and solution under `number`.
  bool put(int number, const SetLevel& level, QString& error);
  bool step(QString& error);
  bool remove_file(const QString& path, QString& error);

  QString folder_;
  int steps_ = 0;
};

// Whether a level's solution wins its picture, played headless, and its par.
std::optional<Par> prove(const SetLevel& level);

}  // namespace delvaro::editor
