/*
 * Wires the recorder to the host, the view, the tape shelf and the progress keeper through
 * callbacks, which the destructor undoes on the host and the view.
 */
#include "qt/tape_keeper.h"

#include <QDir>
#include <QFileInfo>
#include <cstdio>

#include "qt/game_view.h"
#include "qt/qt_host.h"

namespace delvaro {

TapeKeeper::TapeKeeper(const TForm1& form, QtHost& host, GameView& view)
    : host_(host),
      view_(view),
      recorder_(form),
      shelf_(QDir(host.game_folder()).filePath(QStringLiteral("tapes"))),
      progress_(QDir(host.game_folder()).filePath(QStringLiteral("progress.txt"))) {
  host_.on_answer = [this](bool yes) { recorder_.answered(yes); };
  recorder_.on_started = [this](const sim::TapeHeader& header, bool again) {
    progress_keeper_.started(header, again);
  };
  recorder_.on_finished = [this](const sim::TapeRecorder::Finished& tape) {
    QString error;
    const std::optional<QString> path = shelf_.keep(tape, &error);
    // Progress hears of a finished level even when its tape could not be kept; the file name is
    // then empty.
    progress_keeper_.finished(tape.header, path ? QFileInfo(*path).fileName() : QString());
    if (path) {
      last_written_ = *path;
    } else if (!complained_) {
      // Once: the game plays on without its tapes.
      complained_ = true;
      std::fprintf(stderr, "delvaro: tapes cannot be kept: %s\n", qPrintable(error));
    }
  };
  view_.set_recorder(&recorder_);
}

TapeKeeper::~TapeKeeper() {
  // The host and view are only borrowed and may outlive this object, so neither may keep a way to
  // reach the recorder.
  view_.set_recorder(nullptr);
  host_.on_answer = nullptr;
}

}  // namespace delvaro
