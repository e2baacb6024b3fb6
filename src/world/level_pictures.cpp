#include "world/level_pictures.h"

#include <QBuffer>
#include <QImageReader>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>

#include "platform/plain_file.h"
#include "world/cells.h"
#include "world/game_window.h"

namespace delvaro {
namespace {

// A 60 x 40 bitmap needs at most about 10 KB; anything far larger is not a
// level picture, and only its header is worth a look.
constexpr qint64 largest_level_file = 1 << 20;

std::uint32_t u16(const QByteArray& b, int at) {
  return static_cast<std::uint8_t>(b[at]) | static_cast<std::uint8_t>(b[at + 1]) << 8;
}
std::uint32_t u32(const QByteArray& b, int at) {
  return u16(b, at) | u16(b, at + 2) << 16;
}

struct Header {
  bool readable = false;
  std::int64_t width = 0;
  std::int64_t height = 0;  // negative for a top-down picture
  std::int64_t bytes_needed = 0;
};

Header read_header(const QByteArray& b) {
  Header h;
  if (b.size() < 26 || b[0] != 'B' || b[1] != 'M') return h;
  const std::uint32_t pixels_at = u32(b, 10);
  const std::uint32_t header_size = u32(b, 14);
  std::uint32_t bits = 0;
  std::uint32_t compression = 0;
  std::uint32_t image_size = 0;
  if (header_size == 12) {  // the old OS/2 header
    h.width = static_cast<std::int16_t>(u16(b, 18));
    h.height = static_cast<std::int16_t>(u16(b, 20));
    bits = u16(b, 24);
  } else if (header_size >= 40 && b.size() >= 38) {
    h.width = static_cast<std::int32_t>(u32(b, 18));
    h.height = static_cast<std::int32_t>(u32(b, 22));
    bits = u16(b, 28);
    compression = u32(b, 30);
    image_size = u32(b, 34);
  } else {
    return h;
  }
  if (h.width <= 0 || h.height == 0) return h;
  switch (bits) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
      break;
    default:
      return h;
  }
  // Width and height are 31 bits each: their product with the row size
  // would not fit in 64 bits. A picture that large is refused for its size
  // anyway, so its rows are never counted.
  const bool countable = h.width <= 0xffff && std::llabs(h.height) <= 0xffff;
  const std::int64_t stride = countable ? (h.width * bits + 31) / 32 * 4 : 0;
  switch (compression) {
    case 0:  // plain rows
    case 3:  // plain rows with colour masks
      h.bytes_needed = countable ? pixels_at + stride * std::llabs(h.height)
                                 : std::numeric_limits<std::int64_t>::max();
      break;
    case 1:  // run-length encoded, 8 or 4 bits
    case 2:
      h.bytes_needed = std::int64_t{pixels_at} + image_size;
      break;
    default:
      return h;
  }
  h.readable = true;
  return h;
}

}  // namespace

LevelFile read_level_bitmap(const QByteArray& bytes) {
  LevelFile result;
  const Header h = read_header(bytes);
  if (!h.readable) return result;
  if (h.width != columns || std::llabs(h.height) != rows) {
    result.status = LevelFile::wrong_size;
    return result;
  }
  if (bytes.size() < h.bytes_needed) return result;

  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  // The header has promised a tiny picture; the allocation limit set at the
  // program's start keeps a lying one from asking for much more.
  QImageReader reader(&buffer, "bmp");
  reader.setAutoDetectImageFormat(false);
  QImage picture;
  if (!reader.read(&picture) || picture.isNull()) return result;
  if (picture.width() != columns || picture.height() != rows) {
    result.status = LevelFile::wrong_size;
    return result;
  }
  result.status = LevelFile::ok;
  result.picture = picture.convertToFormat(QImage::Format_RGB32);
  return result;
}

LevelFile read_level_file(const QString& path) {
  // A pipe, a device or a folder under the name is no level picture, and
  // is never waited on.
  const std::optional<QByteArray> read = read_plain_file(path, largest_level_file + 1);
  if (!read) return {};
  const QByteArray& bytes = *read;
  if (bytes.size() > largest_level_file) {
    // Too big to be a level: a size complaint if the header says so,
    // otherwise not a level picture at all.
    LevelFile result;
    const Header h = read_header(bytes);
    if (h.readable && (h.width != columns || std::llabs(h.height) != rows))
      result.status = LevelFile::wrong_size;
    return result;
  }
  return read_level_bitmap(bytes);
}

QString TForm1::external_level_path(int number) const {
  return host.game_folder() + QStringLiteral("level") + QString::number(number) +
         QStringLiteral(".bmp");
}

}  // namespace delvaro
