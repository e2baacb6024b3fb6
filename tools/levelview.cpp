// Renders a level's board with the game's own sprites, without a window.
//
//   delvaro-levelview N OUTPUT.png            built-in level N
//   delvaro-levelview FILE.bmp OUTPUT.png     a level picture of your own
//   delvaro-levelview --export-bmp N OUTPUT   built-in level N as a level file
//                                             to start a level of your own from

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageWriter>
#include <cstdio>

#include "platform/headless_host.h"
#include "platform/image_limits.h"
#include "world/embedded_assets.h"
#include "world/game_window.h"
#include "world/level_pictures.h"

using namespace delvaro;

namespace {

int usage() {
  std::fprintf(stderr,
               "usage: delvaro-levelview (N | FILE.bmp) OUTPUT.png\n"
               "       delvaro-levelview --export-bmp N OUTPUT.bmp\n");
  return 2;
}

bool level_number_of(const QString& word, int& number) {
  bool ok = false;
  number = word.toInt(&ok, 10);
  return ok && number >= 1 && number <= built_in_level_count;
}

// The whole file or a failure: unbuffered, so that a write cut short (a
// full disk, a file size limit) shows in the count, and closed with its
// error checked.
bool write_whole_file(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) return false;
  if (file.write(bytes) != bytes.size()) return false;
  file.close();
  return file.error() == QFileDevice::NoError;
}

int cannot_write(const QString& output) {
  std::fprintf(stderr, "cannot write %s\n", qPrintable(output));
  return 1;
}

int export_level(const QString& word, const QString& output) {
  int number = 0;
  if (!level_number_of(word, number)) return usage();
  for (const assets::LevelBlob& level : assets::built_in_levels()) {
    if (level.number != number) continue;
    const QByteArray bytes(reinterpret_cast<const char*>(level.bytes.data),
                           static_cast<qsizetype>(level.bytes.size));
    return write_whole_file(output, bytes) ? 0 : cannot_write(output);
  }
  std::fprintf(stderr, "level %d is not built in\n", number);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  limit_image_allocation();
  QGuiApplication::setApplicationName("delvaro-levelview");
  if (argc == 4 && QString(argv[1]) == "--export-bmp") return export_level(argv[2], argv[3]);
  if (argc != 3) return usage();
  const QString source = QString::fromLocal8Bit(argv[1]);
  const QString output = QString::fromLocal8Bit(argv[2]);

  HeadlessHost host({board_width, board_height + status_panel_height});
  host.on_box = [](const HeadlessHost::Box& box) {
    std::fprintf(stderr, "%s\n", qPrintable(box.text));
  };
  TForm1 form(host);
  int number = 0;
  if (level_number_of(source, number)) {
    form.level_number = number;
    form.startlevel();
  } else {
    const LevelFile file = read_level_file(source);
    if (file.status != LevelFile::ok) {
      std::fprintf(
          stderr, "%s: %s\n", qPrintable(source),
          file.status == LevelFile::wrong_size ? "not a 60 x 40 picture" : "not a readable bitmap");
      return 1;
    }
    // Built exactly as the game builds a picture it has been handed.
    form.image2.image = file.picture;
    form.from_saved_game = 1;
    form.startlevel();
  }
  if (form.halted) return 1;
  // The picture is made in memory first, in the format its name asks for
  // (PNG unless that names another one Qt writes), and then written whole.
  QByteArray format = QFileInfo(output).suffix().toLower().toLatin1();
  if (!QImageWriter::supportedImageFormats().contains(format)) format = "png";
  QByteArray picture;
  QBuffer buffer(&picture);
  buffer.open(QIODevice::WriteOnly);
  if (!form.Image1.image.save(&buffer, format.constData()) || !write_whole_file(output, picture))
    return cannot_write(output);
  return 0;
}
