#include "qt/game_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace delvaro {

namespace {

QString with_separator(QString folder) {
  if (!folder.endsWith('/')) folder += '/';
  return folder;
}

}  // namespace

bool is_installed_copy(const QString& executable_folder) {
  // The marker's path from the binary folder comes from the install rules.
  const QString marker = QDir(executable_folder).filePath(QStringLiteral(DELVARO_INSTALLED_MARKER));
  return QFileInfo(marker).isFile();
}

QString game_folder_for(const QString& executable_folder) {
  if (!is_installed_copy(executable_folder)) return with_separator(executable_folder);
  const QString data_home = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  // Without a home there is no data folder; the folder beside the program
  // is then named by the boxes that find nothing there.
  if (data_home.isEmpty()) return with_separator(executable_folder);
  const QString folder = QDir(data_home).filePath(QStringLiteral(DELVARO_APP_ID));
  // A folder that cannot be made is reported by the save dialog, which
  // names it, when it finds no save folder there.
  QDir().mkpath(folder);
  return with_separator(folder);
}

}  // namespace delvaro
