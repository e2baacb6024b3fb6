/*
 * Builds one icon from six square PNG resources, registering each under its pixel size.
 */
#include "qt/game_icon.h"

namespace delvaro {

QIcon game_icon() {
  QIcon icon;
  for (const int size : {16, 24, 32, 48, 64, 128})
    icon.addFile(QStringLiteral(":/icons/%1.png").arg(size), QSize(size, size));
  return icon;
}

}  // namespace delvaro
