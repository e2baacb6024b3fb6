/*
 * Drives the game from a list of commands, standing in for the keyboard, the timer and the user of
 * the dialog. One index runs through the list and is shared by two loops: the main one, and a
 * nested one that takes over while the save and load dialog is open. A failure status, once set,
 * stops both and stays set for later calls on the same object. Trace lines are added after each
 * tick, each command and each level built directly, and wait until the caller takes them.
 */
#include "sim/runner.h"

#include <QBuffer>
#include <QImage>
#include <QSaveFile>

#include "saves/save_file.h"

namespace delvaro::sim {

Runner::Runner(std::vector<Command> commands, const Options& options, QString script_name,
               std::FILE* out, std::FILE* err)
    : commands_(std::move(commands)),
      script_name_(std::move(script_name)),
      out_(out),
      err_(err),
      host_(options.screen, options.home, out),
      form_(host_) {
  // As at the game's start: the game window is created (and FormCreate
  // runs), then the dialog.
  form_.FormCreate();
  // The form has to exist and be created first, as the dialog is built on it. The callbacks below
  // capture this object's address, so it must stay in place while the host can call them.
  dialog_ = std::make_unique<TForm2>(form_);
  host_.on_dialog = [this](TForm2& dialog) { run_dialog(dialog); };
  if (options.sounds)
    host_.on_sound = [this](Sound sound) {
      const std::string_view name = sound_name(sound);
      // A string_view need not end in a null character, so its length is passed along.
      write_event(out_, QStringLiteral("sound: ") +
                            QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
    };
}

void Runner::report(const Command& command, const QString& message) {
  const QByteArray bytes = QStringLiteral("delvaro-sim: %1:%2: %3\n")
                               .arg(script_name_, QString::number(command.line), message)
                               .toUtf8();
  // Events already printed are flushed first, so that a message comes after them when both streams
  // go to the same terminal.
  std::fflush(out_);
  std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), err_);
}

int Runner::run() {
  while (next_ < commands_.size() && failure_ == 0 && !host_.terminated) {
    // The index moves on before the command runs. If command 4 opens the dialog, the nested loop
    // starts at 5; after two dialog commands this loop resumes at 7.
    const Command& command = commands_[next_++];
    if (command.is_dialog()) {
      // A stray dialog command is only noted: it leaves the exit status alone and the script goes
      // on.
      report(command,
             QStringLiteral("note: no dialog is open; \"%1\" ignored").arg(command.name()));
      continue;
    }
    execute(command);
    if (trace_) trace_->after_event(form_, trace_lines_);
    // Nothing is shown, so what was drawn is let go at once.
    for (Picture* picture : {&form_.Image1, &form_.image2, &form_.Image4, &form_.Image5})
      picture->take_dirty();
  }
  std::fflush(out_);
  return failure_;
}

// Only the list and the index start afresh; the game, queued answers and failure status carry
// over. After a failure or a confirmed quit, further commands do not run.
int Runner::run(std::vector<Command> commands, QString script_name) {
  commands_ = std::move(commands);
  next_ = 0;
  script_name_ = std::move(script_name);
  return run();
}

void Runner::start_level(int level, int lives, int bombs) {
  form_.level_number = level;
  form_.from_saved_game = 0;
  TForm1::set_counter(form_.Label4, lives);
  TForm1::set_counter(form_.Label14, bombs);
  form_.startlevel();
  // This build does not pass through the loop in run, so it is recorded here.
  if (trace_) trace_->after_event(form_, trace_lines_);
}

void Runner::execute(const Command& command) {
  switch (command.kind) {
    case Command::key:
      form_.FormKeyDown(command.key_code, command.shift);
      break;
    case Command::tick:
      // A timer event while the timer is off does nothing, so nothing can
      // switch the timer back on: the rest of the events are skipped.
      for (int i = 0; i < command.count && form_.Timer1.enabled(); ++i) {
        form_.Timer1Timer();
        if (trace_) trace_->after_tick(form_, trace_lines_);
      }
      break;
    case Command::answer:
      host_.queue_answer(command.yes);
      break;
    case Command::state:
      write_event(out_, state_line(form_));
      break;
    case Command::dump:
      write_file(command, saved_game_bytes(saved_game_lines(form_)));
      break;
    case Command::shot: {
      QByteArray bytes;
      QBuffer buffer(&bytes);
      buffer.open(QIODevice::WriteOnly);
      // 24 bits a pixel, no compression: what every viewer reads.
      form_.Image1.image.convertToFormat(QImage::Format_RGB888).save(&buffer, "BMP");
      write_file(command, bytes);
      break;
    }
    case Command::dialog_select:
    case Command::dialog_type:
    case Command::dialog_ok:
    case Command::dialog_cancel:
      break;  // only while the dialog is open (run_dialog)
  }
}

// Called back from inside a game event, while execute is still handling the command that opened
// the dialog.
void Runner::run_dialog(TForm2& dialog) {
  // A script that ends here leaves the dialog open, and the dialog closes
  // itself as Cancel does once it is no longer shown.
  while (dialog.open && next_ < commands_.size()) {
    const Command& command = commands_[next_];
    if (!command.is_dialog()) {
      report(command, QStringLiteral("\"%1\" while the dialog is open; only dialog commands "
                                     "(select, type, ok, cancel) may come until it closes")
                          .arg(command.name()));
      // The wrong command is left unconsumed. The status makes the outer loop stop once the event
      // that opened the dialog has returned.
      failure_ = 2;
      return;
    }
    ++next_;
    execute_dialog(dialog, command);
  }
}

void Runner::execute_dialog(TForm2& dialog, const Command& command) {
  switch (command.kind) {
    case Command::dialog_select:
      // An entry that is not in the list leaves nothing selected.
      dialog.select_file(static_cast<int>(dialog.FileListBox1.items.indexOf(command.text)));
      break;
    case Command::dialog_type:
      dialog.set_name_text(command.text);
      break;
    case Command::dialog_ok:
      // A disabled button ignores the click. The dialog then stays open, and the next command must
      // again be a dialog one.
      if (dialog.Button1.enabled) dialog.Button1Click();
      break;
    case Command::dialog_cancel:
      dialog.Button2Click();
      break;
    default:
      break;
  }
}

void Runner::write_file(const Command& command, const QByteArray& bytes) {
  // QSaveFile replaces the target only on commit, so a failed write leaves an existing file as it
  // was.
  QSaveFile file(command.text);
  if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit()) return;
  report(command, QStringLiteral("%1: cannot write \"%2\": %3")
                      .arg(command.name(), command.text, file.errorString()));
  failure_ = 1;
}

// Counters are copied as the text their labels show, not parsed. The caption is the last field, so
// everything after "caption=" belongs to it.
QString Runner::state_line(const TForm1& form) {
  auto number = [](int value) { return QString::number(value); };
  return QStringLiteral("state: halted=") + number(form.halted) + QStringLiteral(" timer=") +
         number(form.Timer1.enabled() ? 1 : 0) + QStringLiteral(" level=") +
         number(form.level_number) + QStringLiteral(" lives=") + form.Label4.caption +
         QStringLiteral(" bombs=") + form.Label14.caption + QStringLiteral(" diamonds=") +
         form.Label2.caption + QStringLiteral(" yellow=") + form.Label10.caption +
         QStringLiteral(" olive=") + form.Label11.caption + QStringLiteral(" player=") +
         number(form.player_x) + u',' + number(form.player_y) + QStringLiteral(" board=") +
         number(form.Image1.left) + u',' + number(form.Image1.top) + QStringLiteral(" caption=") +
         form.Label7.caption;
}

}  // namespace delvaro::sim
