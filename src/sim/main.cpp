// delvaro-sim: the game without a window, driven by a script.

#include <QFile>
#include <QFileInfo>
#include <filesystem>
#include <system_error>

#include "platform/image_limits.h"
#include "sim/program.h"

int main(int argc, char** argv) {
  delvaro::limit_image_allocation();
  QStringList arguments;
  for (int i = 1; i < argc; ++i) arguments << QFile::decodeName(argv[i]);
  // The runner stands beside the game and by default plays in its folder.
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  const QString executable = error ? QFile::decodeName(argv[0]) : QFile::decodeName(self.c_str());
  return delvaro::sim::run_program(arguments, QFileInfo(executable).absolutePath());
}
