#include "platform/plain_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>

namespace delvaro {
namespace {

// Closes the descriptor on every way out.
struct Descriptor {
  int fd = -1;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
  int release() {
    const int taken = fd;
    fd = -1;
    return taken;
  }
};

bool write_all(int fd, const char* data, qint64 size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, static_cast<size_t>(size));
    if (written < 0 && errno == EINTR) continue;
    // A short write (a full disk, a file size limit) ends in an error on
    // the next try; nothing written counts as a failure too.
    if (written <= 0) return false;
    data += written;
    size -= written;
  }
  return true;
}

}  // namespace

std::optional<QByteArray> read_plain_file(const QString& path, qint64 max_bytes) {
  // Without O_NONBLOCK, opening a pipe waits for a writer that never comes.
  Descriptor file{
      ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
  if (file.fd < 0) return std::nullopt;
  // What was opened is checked, not the name: a file swapped in after a
  // look at the name is caught here all the same.
  struct stat info {};
  if (::fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;

  QByteArray bytes;
  bytes.resize(static_cast<qsizetype>(std::min<qint64>(max_bytes, info.st_size + 1)));
  qint64 have = 0;
  while (have < max_bytes) {
    if (have == bytes.size())
      bytes.resize(static_cast<qsizetype>(std::min<qint64>(max_bytes, have * 2 + 4096)));
    const ssize_t got =
        ::read(file.fd, bytes.data() + have, static_cast<size_t>(bytes.size() - have));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::nullopt;
    if (got == 0) break;
    have += got;
  }
  bytes.truncate(static_cast<qsizetype>(have));
  return bytes;
}

bool replace_plain_file(const QString& path, const QByteArray& bytes) {
  const QByteArray name = QFile::encodeName(path);
  struct stat info {};
  if (::lstat(name.constData(), &info) == 0) {
    if (!S_ISREG(info.st_mode)) return false;
  } else if (errno != ENOENT) {
    return false;
  }

  // The temporary is made new (never an existing file or link) in the same
  // folder, so that renaming it over the name is a single step. Should a
  // link appear under the name in the meantime, the rename replaces the
  // link itself: nothing is written where it points. Its name is short and
  // its own, not the target's with more added, so that every name the file
  // system can hold can be written.
  const QFileInfo target(path);
  Descriptor file;
  QByteArray temporary;
  for (int attempt = 0; attempt < 16 && file.fd < 0; ++attempt) {
    temporary = QFile::encodeName(
        target.absolutePath() +
        QStringLiteral("/.delvaro-%1.tmp")
            .arg(quint32{QRandomGenerator::global()->generate()}, 8, 16, QLatin1Char('0')));
    file.fd = ::open(temporary.constData(),
                     O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666);
    if (file.fd < 0 && errno != EEXIST) return false;
  }
  if (file.fd < 0) return false;

  const bool written = write_all(file.fd, bytes.constData(), bytes.size()) &&
                       ::fsync(file.fd) == 0 && ::close(file.release()) == 0;
  if (!written || ::rename(temporary.constData(), name.constData()) != 0) {
    ::unlink(temporary.constData());
    return false;
  }
  return true;
}

}  // namespace delvaro
