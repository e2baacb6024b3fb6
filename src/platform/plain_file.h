#pragma once
// The files a player may put something else in place of: level pictures
// in the game's own folder and saved games in its save folder. Only regular files
// are read, and opening one never waits (a pipe with no writer, a device);
// writing never goes through a symbolic link.

#include <QByteArray>
#include <QString>
#include <optional>

namespace delvaro {

// At most `max_bytes` of the file, or nothing when it is not a regular
// file once opened, or cannot be read.
std::optional<QByteArray> read_plain_file(const QString& path, qint64 max_bytes);

// Replaces the file with these bytes, through a temporary beside it that
// takes its name only once it is completely written and synced, so a
// failed write leaves the old file as it was. Refused when the name is a
// symbolic link (dangling or not) or something other than a regular file.
bool replace_plain_file(const QString& path, const QByteArray& bytes);

}  // namespace delvaro
