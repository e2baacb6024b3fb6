#include "world/cells.h"

namespace delvaro {

Cell decode_colour(QRgb colour) {
  const QRgb rgb = colour | 0xff000000;  // the alpha channel carries no cell
  for (const CellKind& kind : cell_table)
    if (kind.colour == rgb) return kind.code;
  return empty;
}

}  // namespace delvaro
