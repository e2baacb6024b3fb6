// Delvaro on the screen: the game window object and its dialog, shown by the
// Qt front end until the player quits.

#include <QApplication>
#include <QFileInfo>
#include <cstdio>
#include <cstdlib>

#include "platform/image_limits.h"
#include "qt/game_folder.h"
#include "qt/game_icon.h"
#include "qt/game_options.h"
#include "qt/game_view.h"
#include "qt/level_chooser.h"
#include "qt/qt_host.h"
#include "qt/sound_player.h"
#include "qt/tape_keeper.h"
#include "qt/watch_window.h"
#include "saves/save_dialog.h"
#include "world/game_window.h"
#include "world/texts.h"

namespace {

// The status to end with once the window is closed. A sound thread held by
// a server that does not answer may still be inside the sound libraries,
// whose destructors must then not run: the process ends at once.
int ended(int status, delvaro::SoundPlayer& sounds) {
  if (!sounds.stop()) {
    std::fflush(nullptr);
    std::_Exit(status);
  }
  return status;
}

}  // namespace

int main(int argc, char* argv[]) {
  // The command line is read before Qt starts, so --help and --version work
  // without a display.
  QStringList arguments;
  for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  const delvaro::ParsedGameOptions parsed = delvaro::parse_game_options(arguments);
  if (!parsed.error.isEmpty()) {
    std::fprintf(stderr, "%s\n", qPrintable(parsed.error));
    return 2;
  }
  if (parsed.options.help || parsed.options.version) {
    const QString text =
        parsed.options.help ? delvaro::game_usage_text() : delvaro::game_version_text();
    std::fputs(text.toLocal8Bit().constData(), stdout);
    return 0;
  }

  delvaro::limit_image_allocation();
  // A file to watch is read before Qt starts too: what is wrong with it is
  // said without a display.
  std::optional<delvaro::WatchFile> watched;
  if (!parsed.options.watch.isEmpty()) {
    // The executable's folder, as Qt would tell it once started.
    const QString executable = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    watched = delvaro::read_watch_file(
        parsed.options.watch, delvaro::game_folder_for(QFileInfo(executable).absolutePath()));
    if (!watched->tape) {
      std::fprintf(stderr, "%s\n", qPrintable(watched->error));
      return 2;
    }
  }
  QApplication app(argc, argv);
  const QString title = delvaro::text(delvaro::Text::application_title, false);
  // Only the name: a display name would be added to every window's title.
  QApplication::setApplicationName(title);
  // Wayland desktops match the window to its menu entry and icon by this
  // name; X11 ones by the window's class ("Delvaro", the application's
  // name), which the entry names as its StartupWMClass, and the icon the
  // window carries itself.
  QApplication::setDesktopFileName(QStringLiteral(DELVARO_APP_ID));
  QApplication::setWindowIcon(delvaro::game_icon());
  // The game ends only through its own quit question.
  QApplication::setQuitOnLastWindowClosed(false);

  delvaro::SoundPlayer sounds(parsed.options.mute);
  if (watched) {
    // Only the watching: no game is played, saved or recorded meanwhile.
    delvaro::Watch watch(*watched->tape, watched->kind, &sounds, false);
    watch.on_end = [] { QApplication::exit(0); };
    watch.start();
    return ended(QApplication::exec(), sounds);
  }
  delvaro::QtHost host;
  host.set_sound_player(&sounds);
  delvaro::TForm1 form1(host);
  form1.FormCreate();
  delvaro::TForm2 form2(form1);

  delvaro::GameView view(form1, host);
  delvaro::TapeKeeper tapes(form1, host, view);
  delvaro::LevelChooser chooser(form1, view, tapes, &sounds);
  view.show_over_screen();
  return ended(QApplication::exec(), sounds);
}
