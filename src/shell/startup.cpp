// Creation of the game window: the icon strips of the status panel, the
// window over the whole screen, and the title picture.

#include <turbojpeg.h>

#include <QImage>
#include <QPoint>
#include <QRect>
#include <cstddef>
#include <memory>

#include "world/embedded_assets.h"
#include "world/game_window.h"

namespace delvaro {

// The title picture is a fixed piece of the program; a JPEG of any other
// size means the wrong file was built in, and is not decoded at all.
inline constexpr QSize title_picture_size{500, 400};

// Decodes a JPEG that must be exactly `expected` in size. The header is read
// and checked before any pixel memory is taken. A null picture when the
// bytes are not such a JPEG.
QImage decode_title_jpeg(const unsigned char* data, std::size_t size, QSize expected) {
  if (data == nullptr || size == 0 || size > 0x7fffffff) return {};
  const std::unique_ptr<void, int (*)(tjhandle)> decoder(tjInitDecompress(), tjDestroy);
  if (!decoder) return {};

  int width = 0;
  int height = 0;
  int subsampling = 0;
  int colourspace = 0;
  if (tjDecompressHeader3(decoder.get(), data, static_cast<unsigned long>(size), &width, &height,
                          &subsampling, &colourspace) != 0)
    return {};
  if (QSize(width, height) != expected) return {};

  QImage picture(width, height, QImage::Format_RGB888);
  if (picture.isNull()) return {};
  if (tjDecompress2(decoder.get(), data, static_cast<unsigned long>(size), picture.bits(), width,
                    static_cast<int>(picture.bytesPerLine()), height, TJPF_RGB,
                    TJFLAG_ACCURATEDCT | TJFLAG_STOPONWARNING) != 0)
    return {};
  return picture.convertToFormat(QImage::Format_RGB32);
}

namespace {

// One icon of a strip: a 30 x 30 sprite of the sheet copied scaled down onto
// a 20 x 20 square.
struct Icon {
  QPoint sprite;
  QPoint square;  // top-left corner in the strip
};

void paint_strip(Picture& strip, const QImage& sheet, std::initializer_list<Icon> icons) {
  strip.image.fill(Qt::black);
  for (const Icon& icon : icons) {
    const QImage small = sheet.copy(QRect(icon.sprite, QSize(cell_size, cell_size)))
                             .scaled(20, 20, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                             .convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < small.height(); ++y)
      for (int x = 0; x < small.width(); ++x) {
        const QPoint at = icon.square + QPoint(x, y);
        if (strip.image.valid(at)) strip.image.setPixel(at, small.pixel(x, y));
      }
  }
  strip.mark_all_dirty();
}

}  // namespace

void TForm1::FormCreate() {
  host.set_cursor_visible(false);

  paint_strip(Image4, Image3.image, {{sprite::player_down, {0, 0}}, {sprite::bomb, {60, 0}}});
  paint_strip(
      Image5, Image3.image,
      {{sprite::diamond, {0, 0}}, {sprite::yellow_down, {60, 0}}, {sprite::olive_down, {120, 0}}});

  halted = 1;

  // The window covers the screen. The panel spans it; the items anchored to
  // its right edge keep their distance from that edge.
  const QSize screen = host.screen_size();
  const int widened = screen.width() - window_width;
  window_width = screen.width();
  window_height = screen.height();
  Panel1.width = window_width;
  for (Control* anchored : std::initializer_list<Control*>{&Image5, &Label2, &Label10, &Label11})
    anchored->left += widened;

  image2.left = 0;
  image2.top = 0;
  image2.width = window_width;
  image2.height = window_height;

  // The title picture fills the screen whatever its shape: it is stretched,
  // not letterboxed. Only this rendered copy is kept; the JPEG and its
  // decoded pixels go as soon as it is drawn.
  QImage title(window_width, window_height, QImage::Format_RGB32);
  title.fill(Qt::black);
  {
    const assets::Blob jpeg = assets::title_picture();
    const QImage decoded = decode_title_jpeg(jpeg.data, jpeg.size, title_picture_size);
    if (!decoded.isNull() && !title.isNull())
      title = decoded.scaled(title.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                  .convertToFormat(QImage::Format_RGB32);
  }
  image2.image = title;
  image2.visible = true;
  image2.mark_all_dirty();
}

}  // namespace delvaro
