#pragma once
// Test play: the board being edited, played in the game's own window from a
// new game's lives and bombs, as the first and only level of a scratch set,
// and recorded on tape. A won play hands back its tape and par; Esc, or
// the end of the game, comes back to the editor.

#include <QByteArray>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <optional>

#include "editor/level_document.h"
#include "qt/game_view.h"
#include "qt/qt_host.h"
#include "sim/tape.h"

namespace delvaro::editor {

class EditorWindow;

// The game's host, but the game's folder is the scratch set and the game
// cannot end the program: a quit ends the test play.
class TestPlayHost : public QtHost {
 public:
  explicit TestPlayHost(QString folder) : folder_(std::move(folder)) {}
  QString game_folder() const override { return folder_; }
  void terminate() override {
    if (on_terminate) on_terminate();
  }
  std::function<void()> on_terminate;

 private:
  QString folder_;
};

class TestPlay {
 public:
  struct Won {
    Par par;
    QByteArray tape;  // the whole tape, header and all
  };

  // Writes the board into a scratch set; `error` says why when it cannot.
  TestPlay(const LevelBoard& board, QString& error);
  ~TestPlay();
  TestPlay(const TestPlay&) = delete;
  TestPlay& operator=(const TestPlay&) = delete;

  // Shows the game's window and builds the level.
  void start();
  // Called once, when the play is over: with the win, if it was won.
  std::function<void(const std::optional<Won>&)> on_end;

  // The board as it was when the play began.
  const LevelBoard& board() const { return board_; }
  GameView& view() { return *view_; }
  TForm1& form() { return *form_; }
  TestPlayHost& host() { return *host_; }

  // The tape as kept beside the picture `picture` written at
  // `picture_path`: its header holds that picture's hash, and a picture
  // named levelN.bmp is named so there, the set's level N.
  static QByteArray tape_for_file(const QByteArray& tape, const QString& picture_path,
                                  const QByteArray& picture);
  // Marks the window's board cleared when the solution beside the picture
  // at `path` wins it, replayed headless.
  static void restore_cleared(EditorWindow& window, const QString& path);

 private:
  void finish();

  LevelBoard board_;
  QTemporaryDir folder_;
  std::unique_ptr<TestPlayHost> host_;
  std::unique_ptr<TForm1> form_;
  std::unique_ptr<GameView> view_;
  std::unique_ptr<sim::TapeRecorder> recorder_;
  std::optional<Won> won_;
  bool over_ = false;
};

}  // namespace delvaro::editor
