// Delvaro on the screen: the game window object and its dialog, shown by the
// Qt front end until the player quits.

#include <QApplication>

#include "qt/game_view.h"
#include "qt/qt_host.h"
#include "saves/save_dialog.h"
#include "world/game_window.h"
#include "world/texts.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  const QString title = delvaro::text(delvaro::Text::application_title, false);
  // Only the name: a display name would be added to every window's title.
  QApplication::setApplicationName(title);
  // The game ends only through its own quit question.
  QApplication::setQuitOnLastWindowClosed(false);

  delvaro::QtHost host;
  delvaro::TForm1 form1(host);
  form1.FormCreate();
  delvaro::TForm2 form2(form1);

  delvaro::GameView view(form1, host);
  view.show_over_screen();
  return QApplication::exec();
}
