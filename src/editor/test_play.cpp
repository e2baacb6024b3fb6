#include "editor/test_play.h"

#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QTimer>

#include "editor/editor_window.h"
#include "editor/language.h"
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
  host_ = std::make_unique<TestPlayHost>(folder_.path() + QDir::separator());
  form_ = std::make_unique<TForm1>(*host_);
  form_->FormCreate();
  view_ = std::make_unique<GameView>(*form_, *host_);
  recorder_ = std::make_unique<sim::TapeRecorder>(*form_);
  view_->set_recorder(recorder_.get());
  host_->on_answer = [this](bool yes) { recorder_->answered(yes); };
  recorder_->on_finished = [this](const sim::TapeRecorder::Finished& tape) {
    if (tape.header.outcome != sim::Outcome::won) return;
    won_ = Won{{tape.header.outcome_tick, tape.header.bombs_laid}, tape.bytes};
    // The completion box has been closed: back to the editor.
    QTimer::singleShot(0, view_.get(), [this] { finish(); });
  };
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
  if (over_) return;
  over_ = true;
  view_->hide();
  if (on_end) on_end(won_);
}

QByteArray TestPlay::tape_for_file(const QByteArray& tape, const QString& picture_path) {
  const sim::ReadTape read = sim::read_tape_header(tape);
  int number = 0;
  const QString name = QFileInfo(picture_path).fileName();
  if (!read.tape || !sim::is_level_picture_name(name, &number)) return tape;
  const QByteArray old_header = sim::header_lines(read.tape->header);
  if (!tape.startsWith(old_header)) return tape;
  sim::TapeHeader header = read.tape->header;
  header.level.number = number;
  header.level.picture = name;
  return sim::header_lines(header) + tape.mid(old_header.size());
}

void TestPlay::restore_cleared(EditorWindow& window, const QString& path) {
  const QString solution = EditorWindow::solution_path_for(path);
  if (!QFileInfo(solution).isFile()) return;
  const std::optional<QByteArray> bytes = read_plain_file(solution, sim::tape_max_bytes);
  if (!bytes) return;
  const sim::ReplayResult result = sim::replay_picture(path, solution);
  if (!result.passed || result.pars.empty()) return;
  window.take_win({result.pars.front().ticks, result.pars.front().bombs_laid}, *bytes);
}

}  // namespace delvaro::editor
