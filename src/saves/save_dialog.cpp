#include "saves/save_dialog.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

#include "saves/save_file.h"

namespace delvaro {
namespace {

void place(Control& control, int left, int top, int width, int height) {
  control.left = left;
  control.top = top;
  control.width = width;
  control.height = height;
}

// Every saved game of the folder, in name order regardless of letter case;
// names that differ only in case keep a fixed order between them.
QStringList saved_games_in(const QString& folder) {
  QStringList names;
  const QStringList entries = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::NoSort);
  for (const QString& name : entries)
    if (is_saved_game_name(name)) names << name;
  std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
    const int by_letters = a.compare(b, Qt::CaseInsensitive);
    return by_letters != 0 ? by_letters < 0 : a < b;
  });
  return names;
}

}  // namespace

TForm2::TForm2(TForm1& form1) : Form1(form1) {
  form1.Form2 = this;
  place(FileListBox1, 0, 8, 169, 137);
  place(Edit1, 0, 152, 169, 21);
  place(Button1, 8, 176, 75, 25);
  place(Button2, 88, 176, 75, 25);
  Button1.enabled = false;
  ListBox1.visible = false;
}

TForm2::~TForm2() {
  if (Form1.Form2 == this) Form1.Form2 = nullptr;
}

QString TForm2::save_folder() const {
  return Form1.host.game_folder() + QStringLiteral("save");
}

// ---- Opening ---------------------------------------------------------------

void TForm2::open_for_save() {
  // Only a level in play is saved: not the title screen, not a level that
  // could not be built, not the end of the game.
  if (Form1.halted == 1 || TForm1::counter(Form1.Label4) <= 0) return;
  stop_world();
  const bool russian = Form1.russian == 1;
  Edit1.visible = true;
  Caption = text(Text::saving_caption, russian);
  Button1.caption = text(Text::save_button, russian);
  Button2.caption = text(Text::cancel_button, russian);
  // A folder that cannot be made is reported when the dialog shows.
  QDir(Form1.host.game_folder()).mkdir(QStringLiteral("save"));
  show_modally();
}

void TForm2::open_for_load() {
  stop_world();
  const bool russian = Form1.russian == 1;
  Edit1.visible = false;
  Caption = text(Text::loading_caption, russian);
  Button1.caption = text(Text::load_button, russian);
  Button2.caption = text(Text::cancel_button, russian);
  show_modally();
}

void TForm2::stop_world() {
  // Cancel puts the timer back as it was found here.
  Form1.timer_was_on = Form1.Timer1.enabled() ? 1 : 0;
  Form1.Timer1.set_enabled(false);
}

void TForm2::show_modally() {
  open = true;
  set_visible(true);
  FormShow();
  Form1.host.show_dialog(*this);
  // A dialog that went away without a button (a window closed by other
  // means) leaves the game as Cancel does, never with its world stopped.
  if (open) Button2Click();
}

void TForm2::set_visible(bool on) {
  if (visible == on) return;
  visible = on;
  if (on_visibility_change) on_visibility_change(on);
}

void TForm2::close_dialog() {
  open = false;
  set_visible(false);
}

// ---- Controls ---------------------------------------------------------------

void TForm2::FormShow() {
  Form1.host.set_cursor_visible(true);
  Button1.enabled = false;
  set_name_text(QString());
  focus = save_mode() ? Focus::name_box : Focus::file_list;

  const QString folder = save_folder();
  if (QFileInfo(folder).isDir()) {
    FileListBox1.items = saved_games_in(folder);
    FileListBox1.selected = -1;
    FileListBox1Change();
    if (!save_mode() && !FileListBox1.items.isEmpty()) {
      // The first game is chosen, but its name is not copied: in load mode
      // the name box is never seen.
      FileListBox1.selected = 0;
      Button1.enabled = true;
    }
  } else {
    const bool russian = Form1.russian == 1;
    Form1.host.show_message(text(Text::directory_head, russian) + Form1.host.game_folder() +
                                text(Text::directory_tail, russian),
                            russian);
    FileListBox1.items.clear();
    FileListBox1.selected = -1;
  }
}

void TForm2::FileListBox1Change() {
  const int chosen = FileListBox1.selected;
  if (chosen >= 0 && chosen < FileListBox1.items.size()) {
    set_name_text(FileListBox1.items[chosen]);
    Button1.enabled = true;
  } else {
    Button1.enabled = false;
  }
}

void TForm2::Edit1Change() {
  Button1.enabled = !Edit1.text.isEmpty();
}

void TForm2::select_file(int index) {
  FileListBox1.selected = index >= 0 && index < FileListBox1.items.size() ? index : -1;
  FileListBox1Change();
}

void TForm2::set_name_text(const QString& typed) {
  Edit1.text = typed;
  Edit1Change();
}

// ---- Buttons ----------------------------------------------------------------

void TForm2::prepare_progress(Text caption) {
  Form1.place_progress(caption);
  // A saved game is written and read one board column at a time.
  Form1.Gauge1.maximum = columns;
}

void TForm2::Button1Click() {
  Form1.host.set_cursor_visible(false);
  ListBox1.items.clear();
  Form1.ListBox2.items.clear();
  // Hidden while the game is written or read, but still modal: the game
  // window takes no keys until the dialog has closed.
  set_visible(false);
  prepare_progress(Text::saving);
  if (save_mode())
    save_game();
  else
    load_game();
}

void TForm2::Button2Click() {
  Form1.host.set_cursor_visible(false);
  Form1.Timer1.set_enabled(Form1.timer_was_on == 1);
  close_dialog();
}

void TForm2::save_game() {
  const bool russian = Form1.russian == 1;
  Form1.show_progress(Text::saving);
  append_cell_lines(Form1, ListBox1.items, [this](int column) { Form1.set_progress(column); });
  Form1.Label9.caption = text(Text::loading, russian);
  Form1.host.repaint_now(Form1.Label9);
  append_closing_lines(Form1, ListBox1.items);

  // The typed name is used only when it names a file inside the save folder.
  bool written = false;
  QString path;
  if (is_safe_save_name(Edit1.text)) {
    path = save_folder() + u'/' + saved_game_file_name(Edit1.text);
    written = write_saved_game_file(path, saved_game_bytes(ListBox1.items));
  }
  if (written) {
    last_saved_game = path;
    Form1.from_saved_game = 1;
  } else {
    Form1.host.show_message(text(Text::cannot_save, russian), russian);
  }
  Form1.hide_progress();
  // A finished game stays finished: the world runs on only while a level
  // is in play.
  if (Form1.halted == 0) Form1.Timer1.set_enabled(true);
  close_dialog();
}

void TForm2::load_game() {
  // Shown first, as a load may start from the title screen.
  Form1.Panel1.visible = true;
  const int chosen = FileListBox1.selected;
  const bool has_choice = chosen >= 0 && chosen < FileListBox1.items.size();
  const QString path = has_choice ? save_folder() + u'/' + FileListBox1.items[chosen] : QString();
  if (!has_choice || !QFileInfo::exists(path)) {
    Button1.enabled = false;
    set_visible(true);
    Form1.host.set_cursor_visible(true);
    return;
  }

  // The whole file is read and checked before anything of the game changes.
  const std::optional<QByteArray> bytes = read_saved_game_file(path);
  if (bytes) ListBox1.items = split_saved_game_lines(*bytes);
  if (!bytes || !restore_saved_game(Form1, ListBox1.items, SavedCounters::from_file)) {
    const bool russian = Form1.russian == 1;
    Form1.host.show_message(text(Text::saved_game_damaged, russian), russian);
    Button2Click();
    return;
  }
  last_saved_game = path;
  if (Form1.halted == 0) Form1.Timer1.set_enabled(true);
  close_dialog();
}

// ---- Rebuilding a restored level ------------------------------------------

void TForm2::loading_level() {
  Form1.Timer1.set_enabled(false);
  ListBox1.items.clear();
  Form1.ListBox2.items.clear();

  std::optional<QByteArray> bytes;
  if (!last_saved_game.isEmpty()) bytes = read_saved_game_file(last_saved_game);
  if (bytes) ListBox1.items = split_saved_game_lines(*bytes);
  // Lives (already taken by the caller) and bombs in hand stay as they are.
  if (bytes && restore_saved_game(Form1, ListBox1.items, SavedCounters::kept)) return;
  // The file has gone or been spoilt since: the level starts again from its
  // own picture, and the game goes on.
  Form1.from_saved_game = 0;
  Form1.startlevel();
}

}  // namespace delvaro
