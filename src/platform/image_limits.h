#pragma once
// How much memory reading one picture may take, set once where a program
// starts (the game, the headless runner, the level viewer, the fuzz
// targets) and never changed afterwards. Every picture that goes through
// Qt's image readers is small: the sprite sheet and the 60 x 40 level
// pictures, whose headers are checked before they are decoded. (The title
// picture is decoded by libjpeg-turbo, which this limit does not reach; its
// size is checked against the one title there is before it is decoded.)

#include <QImageReader>

namespace delvaro {

inline constexpr int image_allocation_limit_mib = 8;

inline void limit_image_allocation() {
  QImageReader::setAllocationLimit(image_allocation_limit_mib);
}

}  // namespace delvaro
