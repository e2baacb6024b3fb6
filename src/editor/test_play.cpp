/*
 * Plays one board in the game's own form and view, then reports through on_end. The constructor
 * writes the board to a temporary folder and connects host, view and recorder; if it sets an
 * error, those objects don't exist and start() must not be called. A won tape, a quit and Esc all
 * end in finish(). The static functions fit a tape to its picture file and prove a stored one
 * again.
 */
#include "editor/test_play.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QTimer>

#include "editor/editor_window.h"
#include "editor/language.h"
#include "editor/level_set.h"
#include "platform/plain_file.h"
#include "sim/replay.h"

namespace delvaro::editor {

TestPlay::TestPlay(const LevelBoard& board, QString& error) : board_(board) {
  if (!folder_.isValid()) {
    error = say(Text::editor_no_scratch).arg(folder_.errorString());
    return;
  }
  const QString picture = QDir(folder_.path()).filePath(QStringLiteral("level1.bmp"));
  if (!replace_plain_file(picture, board.bitmap())) {
    error = say(Text::editor_scratch_not_written);
    return;
  }
  // QTemporaryDir gives its path without a trailing separator, which Host::game_folder() promises.
  host_ = std::make_unique<TestPlayHost>(folder_.path() + QDir::separator());
  form_ = std::make_unique<TForm1>(*host_);
  form_->FormCreate();
  view_ = std::make_unique<GameView>(*form_, *host_);
  recorder_ = std::make_unique<sim::TapeRecorder>(*form_);
  view_->set_recorder(recorder_.get());
  host_->on_answer = [this](bool yes) { recorder_->answered(yes); };
  recorder_->on_finished = [this](const sim::TapeRecorder::Finished& tape) {
    // Tapes with another outcome are dropped, so won_ stays empty and on_end receives no win.
    if (tape.header.outcome != sim::Outcome::won) return;
    won_ = Won{{tape.header.outcome_tick, tape.header.bombs_laid}, tape.bytes};
    // The completion box has been closed: back to the editor.
    QTimer::singleShot(0, view_.get(), [this] { finish(); });
  };
  // Queued, so that the game's call to terminate() returns before the window is hidden; with view_
  // as context, a pending call dies with the view.
  host_->on_terminate = [this] { QTimer::singleShot(0, view_.get(), [this] { finish(); }); };
  // Esc comes straight back; the game's own quit question is not asked.
  view_->key_filter = [this](int qt_key, Qt::KeyboardModifiers) {
    if (qt_key != Qt::Key_Escape) return false;
    QTimer::singleShot(0, view_.get(), [this] { finish(); });
    return true;
  };
}

TestPlay::~TestPlay() {
  if (view_) {
    view_->key_filter = nullptr;
    // recorder_ is declared last and so destroyed first; the view must let go of it before then.
    view_->set_recorder(nullptr);
    view_->hide();
  }
  if (host_) host_->on_answer = nullptr;
}

void TestPlay::start() {
  view_->show_over_screen();
  form_->external_levels = 1;
  form_->begin_game(1, TForm1::new_game_lives, TForm1::new_game_bombs);
  view_->flush();
}

void TestPlay::finish() {
  // A win and a quit can both have queued a call; only the first one reports.
  if (over_) return;
  over_ = true;
  view_->hide();
  if (on_end) on_end(won_);
}

QByteArray TestPlay::tape_for_file(const QByteArray& tape, const QString& picture_path,
                                   const QByteArray& picture) {
  const sim::ReadTape read = sim::read_tape_header(tape);
  if (!read.tape) return tape;
  const QByteArray old_header = sim::header_lines(read.tape->header);
  // The header is cut off by length, so its rewritten form must match the tape's start byte for
  // byte; otherwise the tape is returned unchanged.
  if (!tape.startsWith(old_header)) return tape;
  sim::TapeHeader header = read.tape->header;
  int number = 0;
  const QString name = QFileInfo(picture_path).fileName();
  // Saved as level7.bmp, the tape gets number 7 and that name; under any other name it keeps the
  // recorded ones.
  if (sim::is_level_picture_name(name, &number)) {
    header.level.number = number;
    header.level.picture = name;
  }
  header.level.sha256 = QCryptographicHash::hash(picture, QCryptographicHash::Sha256).toHex();
  return sim::header_lines(header) + tape.mid(old_header.size());
}

void TestPlay::restore_cleared(EditorWindow& window, const QString& path) {
  // A picture over 1 MiB (1 << 20 bytes) is read cut off at that length, not refused.
  const std::optional<QByteArray> picture = read_plain_file(path, 1 << 20);
  const std::optional<QByteArray> solution =
      read_plain_file(EditorWindow::solution_path_for(path), sim::tape_max_bytes);
  if (!picture || !solution) return;
  if (const std::optional<Par> par = prove({0, *picture, *solution}))
    window.take_win(*par, *solution);
}

}  // namespace delvaro::editor
