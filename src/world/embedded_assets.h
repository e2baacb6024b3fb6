#pragma once
// The pictures the program carries inside itself (see cmake/embed.cmake).

#include <cstddef>
#include <span>

namespace delvaro::assets {

struct Blob {
  const unsigned char* data;
  std::size_t size;
};
struct LevelBlob {
  int number;
  Blob bytes;
};

Blob sprite_sheet();                           // 120 x 180 BMP
Blob title_picture();                          // 500 x 400 JPEG
std::span<const LevelBlob> built_in_levels();  // 60 x 40 BMPs, by level number

}  // namespace delvaro::assets
