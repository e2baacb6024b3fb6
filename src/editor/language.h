#pragma once
// The editor speaks the desktop's language: Russian on a Russian desktop,
// English otherwise. Its texts are the game's, in the one table of texts.

#include <QLocale>
#include <QString>

#include "world/texts.h"

namespace delvaro::editor {

inline bool russian() {
  return QLocale().language() == QLocale::Russian;
}
inline QString say(Text which) {
  return text(which, russian());
}
inline QString kind_text(Cell kind) {
  return cell_kind_text(kind, russian());
}

}  // namespace delvaro::editor
