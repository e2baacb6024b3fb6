#pragma once
// Reading a level picture from a file a player put in the game's own folder.

#include <QByteArray>
#include <QImage>
#include <QString>

namespace delvaro {

struct LevelFile {
  enum Status {
    ok,          // a 60 x 40 picture, in `picture`
    unreadable,  // missing, unreadable, damaged or not a bitmap
    wrong_size,  // a readable bitmap header declaring another size
  } status = unreadable;
  QImage picture;  // Format_RGB32 when ok
};

// Reads a bitmap from bytes. The header is checked before anything is
// decoded, so a file declaring a huge picture never allocates it, and a file
// shorter than its header promises is refused instead of decoded with
// invented rows.
LevelFile read_level_bitmap(const QByteArray& bytes);
LevelFile read_level_file(const QString& path);

}  // namespace delvaro
