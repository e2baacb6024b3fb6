#include "world/cells.h"

namespace delvaro {

Cell decode_colour(QRgb colour) {
  const QRgb rgb = colour | 0xff000000;  // the alpha channel carries no cell
  for (int code = 0; code < cell_kinds; ++code)
    if (cell_colours[code] == rgb) return static_cast<Cell>(code);
  return empty;
}

QPoint sprite::at_level_start(Cell cell) {
  switch (cell) {
    case delvaro::empty:
      return black;
    case delvaro::player:
      return player_down;
    case delvaro::earth:
      return earth;
    case delvaro::yellow_enemy:
      return yellow_down;
    case delvaro::olive_enemy:
      return olive_down;
    case delvaro::stone:
      return stone;
    case delvaro::bomb:
      return bomb;
    case delvaro::diamond:
      return diamond;
    case delvaro::wall:
      return wall;
    case delvaro::brick:
      return brick;
    case delvaro::bomb_box:
      return bomb_box;
    case delvaro::extra_life:
      return extra_life;
  }
  return black;
}

}  // namespace delvaro
