#pragma once
// Everything the game needs from the machine it runs on, in one small
// interface: message boxes, a modal dialog, repainting a control at once,
// the screen, the cursor, the game's own folder and ending the program.
// The Qt front end implements it with real windows; the tests and the
// headless runner with a script.

#include <QSize>
#include <QString>

#include "platform/modal_dialog.h"
#include "platform/sounds.h"

namespace delvaro {

struct Control;

class Host {
 public:
  virtual ~Host() = default;

  // An information box with an OK button. `russian` chooses the button text.
  virtual void show_message(const QString& text, bool russian) = 0;
  // A confirmation box with Yes and No; true for Yes.
  virtual bool ask(const QString& text, bool russian) = 0;
  // Show a dialog modally; returns once it has been closed.
  virtual void show_dialog(ModalDialog& dialog) = 0;
  // Repaint this control now, without waiting for the event loop: the work
  // that follows does not return to it.
  virtual void repaint_now(const Control& control) = 0;
  virtual void set_cursor_visible(bool visible) = 0;
  // Ask the program to end once the current event is done.
  virtual void terminate() = 0;

  virtual QSize screen_size() const = 0;
  // The game's own folder, where it looks for the player's level pictures
  // (levelN.bmp) and keeps the save folder; it ends with a path separator.
  // A copy run from its build folder or unpacked into a folder of its own
  // uses the folder that holds its executable; an installed copy, which
  // cannot write there, uses the player's data folder.
  virtual QString game_folder() const = 0;
  // Width in pixels of a bold line of text with the given character height.
  virtual int text_width(const QString& text, int pixel_height) const = 0;
  // Start a sound effect and return at once; the game never waits for one.
  virtual void play_sound(Sound) {}
};

}  // namespace delvaro
