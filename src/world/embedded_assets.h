#pragma once
// The pictures the program carries inside itself, as Qt resources (the
// build lists them; a file missing there stops the build).

#include <cstddef>
#include <span>

namespace delvaro {

// The built-in levels are numbered 1 to this; the last one ends the game.
// The build reads the number from this line to list the level pictures.
inline constexpr int built_in_level_count = 20;

}  // namespace delvaro

namespace delvaro::assets {

struct Blob {
  const unsigned char* data = nullptr;
  std::size_t size = 0;
};
struct LevelBlob {
  int number;
  Blob bytes;
};

Blob sprite_sheet();                           // 120 x 180 BMP
Blob title_picture();                          // 500 x 400 JPEG
std::span<const LevelBlob> built_in_levels();  // 60 x 40 BMPs, by level number

}  // namespace delvaro::assets
