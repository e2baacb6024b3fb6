#include "world/embedded_assets.h"

#include <QResource>
#include <QString>
#include <vector>

namespace delvaro::assets {
namespace {

// The bytes of a file carried inside the program. The resources are stored
// uncompressed, so their bytes lie in the program itself for as long as it
// runs; anything else reads as nothing.
Blob resource(const QString& path) {
  const QResource file(path);
  if (!file.isValid() || file.compressionAlgorithm() != QResource::NoCompression) return {};
  return {file.data(), static_cast<std::size_t>(file.size())};
}

}  // namespace

Blob sprite_sheet() {
  return resource(QStringLiteral(":/sprites.bmp"));
}

Blob title_picture() {
  return resource(QStringLiteral(":/title.jpg"));
}

std::span<const LevelBlob> built_in_levels() {
  static const std::vector<LevelBlob> levels = [] {
    std::vector<LevelBlob> found;
    for (int number = 1; number <= built_in_level_count; ++number) {
      const Blob bytes = resource(QStringLiteral(":/levels/level%1.bmp").arg(number));
      if (bytes.size > 0) found.push_back({number, bytes});
    }
    return found;
  }();
  return levels;
}

}  // namespace delvaro::assets
