/*
 * Builds the form's initial state and gives the rules their lookups by cell code. The constructor
 * sizes the board from the world's constants and the status panel from the host's screen, then
 * decodes the embedded pictures. The lookups turn a cell code into the object table or counter
 * label that belongs to it, with null for a kind that has none. Counters live in the label
 * captions as decimal text, so a change reads the text, computes and writes it back.
 */
#include "world/game_window.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "world/embedded_assets.h"

namespace delvaro {
namespace {

// Format_RGB32 gives four bytes a pixel, which drawitem relies on when it copies sheet rows as
// QRgb. Missing or undecodable data comes back as a null image, which the caller has to check.
QImage picture_from(const assets::Blob& blob, const char* format) {
  if (blob.size == 0) return {};
  QImage image = QImage::fromData(blob.data, static_cast<int>(blob.size), format);
  return image.isNull() ? image : image.convertToFormat(QImage::Format_RGB32);
}

void place(Control& control, int left, int top, int width, int height) {
  control.left = left;
  control.top = top;
  control.width = width;
  control.height = height;
}

}  // namespace

TForm1::TForm1(Host& the_host) : host(the_host) {
  const QSize screen = host.screen_size();
  window_width = screen.width();
  window_height = screen.height();

  // A new QImage holds uninitialised pixels, hence the fill.
  Image1.image = QImage(board_width, board_height, QImage::Format_RGB32);
  Image1.image.fill(Qt::black);
  place(Image1, 0, 0, board_width, board_height);

  place(image2, 0, 0, 500, 400);

  Image3.image = picture_from(assets::sprite_sheet(), "BMP");
  if (Image3.image.isNull()) {
    Image3.image = QImage(sprite::sheet_width, sprite::sheet_height, QImage::Format_RGB32);
    Image3.image.fill(Qt::black);
  }
  place(Image3, 0, 0, sprite::sheet_width, sprite::sheet_height);
  Image3.visible = false;

  place(Label9, 0, 0, 151, 24);
  Label9.caption = text(Text::loading, false);
  Label9.visible = false;
  place(Gauge1, 0, 0, 151, 9);
  Gauge1.visible = false;

  // Level 1 goes to index 0; a number outside the array is skipped.
  for (const assets::LevelBlob& level : assets::built_in_levels())
    if (level.number >= 1 && level.number <= static_cast<int>(level_pictures.size()))
      level_pictures[level.number - 1] = picture_from(level.bytes, "BMP");

  // The status panel. The right-hand items keep their distance from the
  // window's right edge, the others their place from the left.
  const int w = window_width;
  place(Panel1, 0, 0, w, status_panel_height);
  Panel1.visible = false;
  place(Image4, 10, 4, 90, 20);
  place(Label4, 40, 7, 30, 13);
  place(Label14, 100, 7, 30, 13);
  place(Label7, 0, 5, 0, 13);
  // With a window 1920 wide this spans 1733 to 1883, and Label11 starts where it ends.
  place(Image5, w - 187, 4, 150, 20);
  place(Label2, w - 157, 7, 30, 13);
  place(Label10, w - 97, 7, 30, 13);
  place(Label11, w - 37, 7, 33, 13);
  Image4.image = QImage(Image4.width, Image4.height, QImage::Format_RGB32);
  Image4.image.fill(Qt::black);
  Image5.image = QImage(Image5.width, Image5.height, QImage::Format_RGB32);
  Image5.image.fill(Qt::black);
  for (Label* counter_label : {&Label4, &Label14, &Label2, &Label10, &Label11})
    counter_label->caption = QStringLiteral("0");

  ListBox2.visible = false;
  Timer1.set_enabled(false);
}

const FallingTable* TForm1::falling_table_of(Cell code) const {
  switch (code) {
    case bomb:
      return &bomb_table;
    case diamond:
      return &diamond_table;
    case stone:
      return &stone_table;
    default:
      return nullptr;  // no falling objects (the kind table's `objects`; a test holds them equal)
  }
}

const EnemyTable* TForm1::enemy_table_of(Cell code) const {
  switch (code) {
    case yellow_enemy:
      return &yellow_table;
    case olive_enemy:
      return &olive_table;
    default:
      return nullptr;  // no enemies
  }
}

// as_const selects the const overload; without it this function would call itself forever. Casting
// const away is sound because the form itself is not const here.
FallingTable* TForm1::falling_table_of(Cell code) {
  return const_cast<FallingTable*>(std::as_const(*this).falling_table_of(code));
}

EnemyTable* TForm1::enemy_table_of(Cell code) {
  return const_cast<EnemyTable*>(std::as_const(*this).enemy_table_of(code));
}

const SlotTable* TForm1::object_table_of(Cell code) const {
  if (const FallingTable* table = falling_table_of(code)) return table;
  return enemy_table_of(code);
}

SlotTable* TForm1::object_table_of(Cell code) {
  return const_cast<SlotTable*>(std::as_const(*this).object_table_of(code));
}

// Stones and bombs, among others, have no counter and give null.
Label* TForm1::counter_of(Cell code) {
  switch (code) {
    case diamond:
      return &Label2;
    case yellow_enemy:
      return &Label10;
    case olive_enemy:
      return &Label11;
    default:
      return nullptr;
  }
}

// Empty text, non-numeric text or a number beyond the int range reads as 0.
int TForm1::counter(const Label& label) {
  bool ok = false;
  const int value = label.caption.toInt(&ok, 10);
  return ok ? value : 0;
}

void TForm1::set_counter(Label& label, int value) {
  label.caption = QString::number(value);
}

void TForm1::change_counter(Label& label, int delta) {
  // A saved game may hold any 32-bit count; a change past either end of
  // that range stays at the end instead of wrapping round.
  const std::int64_t changed = std::int64_t{counter(label)} + delta;
  // At 2147483647 a delta of 1 gives 2147483648 in 64 bits, clamped back to 2147483647. Zero is no
  // floor: 0 with a delta of -1 becomes -1.
  set_counter(label, static_cast<int>(
                         std::clamp<std::int64_t>(changed, std::numeric_limits<std::int32_t>::min(),
                                                  std::numeric_limits<std::int32_t>::max())));
}

}  // namespace delvaro
