#pragma once
// The save and load dialog: a small modal window over the game window that
// lists the saved games of the save folder and writes the game in play to
// one of them (F3) or restores the game of one of them (F4). It also
// rebuilds a restored level from its saved game whenever a life is lost in
// it. Its controls are plain objects; a front end (the Qt dialog view, or a
// test through HeadlessHost::on_dialog) shows them and calls the handlers.

#include <QString>
#include <functional>

#include "platform/controls.h"
#include "platform/modal_dialog.h"
#include "world/game_window.h"

namespace delvaro {

// A push button: a caption, and whether it can be pressed.
struct Button : Control {
  QString caption;
  bool enabled = true;
};

class TForm2 : public SavedGames, public ModalDialog {
 public:
  // The dialog of this game window; it registers itself as form1.Form2.
  explicit TForm2(TForm1& form1);
  ~TForm2() override;
  TForm2(const TForm2&) = delete;
  TForm2& operator=(const TForm2&) = delete;

  TForm1& Form1;

  // ---- Window and controls ------------------------------------------------
  QString Caption;  // the window title, set on every opening
  int client_width = 170;
  int client_height = 205;
  ListBox FileListBox1;  // the saved games of the save folder
  Edit Edit1;            // the name to save under; shown in save mode only
  Button Button1;        // Save or Load: the default button (Enter)
  Button Button2;        // Cancel: the cancel button (Esc)
  // The lines of the saved game being written or read; never shown.
  ListBox ListBox1;

  enum class Focus { name_box, file_list };
  Focus focus = Focus::name_box;

  // True from the moment the dialog is shown until a button closes it.
  bool open = false;
  // Whether the dialog is on screen; it hides itself (staying modal) while a
  // game is written or read.
  bool visible = false;
  // Told whenever `visible` changes, so that a front end can hide or show
  // its window in the middle of a handler.
  std::function<void(bool)> on_visibility_change;

  // The saved game most recently written or read: what loading_level reads.
  QString last_saved_game;

  bool save_mode() const { return Edit1.visible; }
  // The folder `save` in the game's own folder, without a trailing separator.
  QString save_folder() const;

  // ---- Events ---------------------------------------------------------------
  void FormShow();
  void FileListBox1Change();
  void Edit1Change();
  void Button1Click();
  void Button2Click();

  // What a front end calls when the player acts on a control: they change
  // the control and raise its change event, as the toolkit would.
  void select_file(int index);
  void set_name_text(const QString& text);

  // ---- SavedGames -----------------------------------------------------------
  void loading_level() override;
  void open_for_save() override;
  void open_for_load() override;

 private:
  void stop_world();
  void show_modally();
  void close_dialog();
  void set_visible(bool on);
  void save_game();
  void load_game();
  void prepare_progress(Text caption);
};

}  // namespace delvaro
