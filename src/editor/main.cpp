// delvaro-editor: the level editor, a window of its own on the game's core
// and drawing.

#include <QApplication>
#include <QCommandLineParser>

#include "editor/editor_window.h"
#include "editor/language.h"
#include "platform/image_limits.h"
#include "qt/game_icon.h"

// Sets the application's name, version and icon, reads the command line, then shows one editor
// window and runs the event loop.
int main(int argc, char* argv[]) {
  delvaro::limit_image_allocation();
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("delvaro-editor"));
  QApplication::setOrganizationName(QStringLiteral("delvaro"));
  QApplication::setApplicationVersion(QStringLiteral(DELVARO_VERSION));
  QApplication::setDesktopFileName(QStringLiteral(DELVARO_APP_ID ".Editor"));
  QApplication::setWindowIcon(delvaro::game_icon());

  QCommandLineParser parser;
  parser.setApplicationDescription(delvaro::editor::say(delvaro::Text::editor_description));
  parser.addHelpOption();
  parser.addVersionOption();
  parser.addPositionalArgument(QStringLiteral("picture"),
                               delvaro::editor::say(delvaro::Text::editor_picture_argument));
  // For --help, --version or an unknown option this ends the program itself, before a window is
  // made. The version must be set by then, as it is what --version prints.
  parser.process(app);

  delvaro::editor::EditorWindow window;
  window.show();
  const QStringList pictures = parser.positionalArguments();
  // Only the first picture named is opened; further ones are ignored.
  if (!pictures.isEmpty()) window.open_picture(pictures.front());
  return QApplication::exec();
}
