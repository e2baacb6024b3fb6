#include <QRect>
#include <cstring>

#include "world/game_window.h"

namespace delvaro {
namespace {

// Bytes a pixel, signed like the strides and offsets it is multiplied with:
// an unsigned sizeof would turn a whole offset unsigned.
constexpr qsizetype pixel_bytes = sizeof(QRgb);

// The part of a 30 x 30 square at (left, top) that lies inside the picture.
QRect inside(const QImage& picture, int left, int top) {
  return QRect(left, top, cell_size, cell_size) & picture.rect();
}

}  // namespace

void TForm1::drawitem() {
  board_rect.Right = board_rect.Left + cell_size;
  board_rect.Bottom = board_rect.Top + cell_size;
  sprite_rect.Right = sprite_rect.Left + cell_size;
  sprite_rect.Bottom = sprite_rect.Top + cell_size;

  QImage& board = Image1.image;
  const QImage& sheet = Image3.image;
  const QRect target = inside(board, board_rect.Left, board_rect.Top);
  if (target.isEmpty()) return;
  ++squares_drawn;
  // The picture is made writable once for the whole square, not once a row
  // (every non-const scanLine call checks whether it must detach).
  const qsizetype out_stride = board.bytesPerLine();
  uchar* out = board.bits() + target.top() * out_stride + target.left() * pixel_bytes;
  // A plain copy, pixel for pixel.
  const QRect source(sprite_rect.Left + (target.left() - board_rect.Left),
                     sprite_rect.Top + (target.top() - board_rect.Top), target.width(),
                     target.height());
  if (sheet.rect().contains(source)) {
    const auto row_bytes = static_cast<std::size_t>(target.width()) * sizeof(QRgb);
    const qsizetype in_stride = sheet.bytesPerLine();
    const uchar* in = sheet.constBits() + source.top() * in_stride + source.left() * pixel_bytes;
    const int height = target.height();
    if (row_bytes == cell_size * sizeof(QRgb)) {
      // A whole square: a copy of a length known here is no library call
      // but a few wide moves, with gcc and clang alike (gcc at -O2 leaves a
      // loop over 30 pixels one pixel at a time).
      for (int y = 0; y < height; ++y, out += out_stride, in += in_stride)
        std::memcpy(out, in, cell_size * sizeof(QRgb));
    } else {
      for (int y = 0; y < height; ++y, out += out_stride, in += in_stride)
        std::memcpy(out, in, row_bytes);
    }
  } else {
    // A sprite square reaching beyond the sheet: what lies outside is black.
    const int sheet_width = sheet.width();
    const int sheet_height = sheet.height();
    for (int y = 0; y < target.height(); ++y, out += out_stride) {
      auto* row = reinterpret_cast<QRgb*>(out);
      const int sy = source.top() + y;
      const auto* in = sy >= 0 && sy < sheet_height
                           ? reinterpret_cast<const QRgb*>(sheet.constScanLine(sy))
                           : nullptr;
      for (int x = 0; x < target.width(); ++x) {
        const int sx = source.left() + x;
        row[x] = in && sx >= 0 && sx < sheet_width ? in[sx] : 0xff000000;
      }
    }
  }
  Image1.mark_dirty(target);
}

void TForm1::clear_cell(int x, int y) {
  QImage& board = Image1.image;
  const QRect target = inside(board, x, y);
  if (target.isEmpty()) return;
  ++squares_drawn;
  const qsizetype stride = board.bytesPerLine();
  const int left = target.left();
  const int width = target.width();
  const int height = target.height();
  uchar* line = board.bits() + target.top() * stride + left * pixel_bytes;
  for (int row = 0; row < height; ++row, line += stride) {
    auto* out = reinterpret_cast<QRgb*>(line);
    for (int column = 0; column < width; ++column) out[column] = 0xff000000;
  }
  Image1.mark_dirty(target);
}

void TForm1::drawturn() {
  board_rect.Left = player_x;
  board_rect.Top = player_y;
  drawitem();
}

void TForm1::draw_built_cell(int column, int row, Cell code) {
  board_rect.Left = column * cell_size;
  board_rect.Top = row * cell_size;
  const QPoint sprite = kind_of(code).sprite;
  sprite_rect.Left = sprite.x();
  sprite_rect.Top = sprite.y();
  drawitem();
  if (code == empty) clear_cell(board_rect.Left, board_rect.Top);
}

int TForm1::board_left_for(int px, int window_width) {
  // Puts the player's cell in the middle, but leaves no gap at the window's
  // left edge and does not scroll past the board's right edge.
  const int d = (window_width - px) / 2 - px / 2;
  if (d > 0) return 0;
  if (d < window_width - board_width) return window_width - board_width;
  return d;
}

int TForm1::board_top_for(int py, int window_height) {
  // The same vertically, where the status panel covers the top 30 pixels.
  const int e = (window_height - py) / 2 - py / 2;
  if (e > status_panel_height) return status_panel_height;
  if (e < window_height - board_height) return window_height - board_height;
  return e;
}

void TForm1::move_screen() {
  // The board moves in jumps, only when the player stands on one of the
  // re-centring lines every seven cells.
  auto on_line = [](int position, int last_line) {
    return position > 0 && position % (7 * cell_size) == 0 &&
           position / (7 * cell_size) <= last_line;
  };
  if (on_line(player_x, 8)) {
    Image1.left = board_left_for(player_x, window_width);
    Timer1.restart();
  }
  if (on_line(player_y, 5)) {
    Image1.top = board_top_for(player_y, window_height);
    Timer1.restart();
  }
}

}  // namespace delvaro
