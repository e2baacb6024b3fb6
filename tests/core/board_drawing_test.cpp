/*
 * Checks how 30-pixel cells are painted onto the board picture, which squares are recorded as
 * dirty, and where the board is placed in the window. The drawing tests set the Left and Top of
 * sprite_rect and board_rect by hand, call the form, then compare pixels with the sprite sheet or
 * with a copy taken earlier. Each test that needs a form builds its own TestGame, so no state
 * passes between tests.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "support/board_map.h"

namespace delvaro {
namespace {

using testing::TestGame;

// The loops follow the size of a, so b must be at least as large. Each comparison adds 0 or 1 to
// the count.
int pixels_differing(const QImage& a, const QImage& b) {
  int n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
  return n;
}

TEST(BoardDrawing, DrawitemCopiesOneSpriteOntoExactlyItsCell) {
  TestGame game;
  TForm1& form = *game.form;
  form.Image1.image.fill(Qt::white);
  const QImage before = form.Image1.image.copy();
  form.sprite_rect.Left = 60;
  form.sprite_rect.Top = 120;
  form.board_rect.Left = 420;
  form.board_rect.Top = 90;
  form.drawitem();

  // Only Left and Top were set above; drawitem itself fills in Right and Bottom, 30 further on:
  // 420 + 30 = 450.
  EXPECT_EQ(form.board_rect.Right, 450);
  EXPECT_EQ(form.board_rect.Bottom, 120);
  EXPECT_EQ(form.sprite_rect.Right, 90);
  EXPECT_EQ(form.sprite_rect.Bottom, 150);
  EXPECT_EQ(form.Image1.image.copy(420, 90, 30, 30), form.Image3.image.copy(60, 120, 30, 30));
  // Puts the old pixels back into the drawn cell of a copy, so any difference still left must lie
  // outside that cell.
  QImage outside = form.Image1.image.copy();
  for (int y = 90; y < 120; ++y)
    for (int x = 420; x < 450; ++x) outside.setPixel(x, y, before.pixel(x, y));
  EXPECT_EQ(pixels_differing(outside, before), 0);

  // The chosen sprite stays chosen for the next cell.
  form.board_rect.Left = 0;
  form.board_rect.Top = 0;
  form.drawitem();
  EXPECT_EQ(form.Image1.image.copy(0, 0, 30, 30), form.Image3.image.copy(60, 120, 30, 30));
}

TEST(BoardDrawing, SpriteSquareBeyondTheSheetDrawsBlackWhereTheSheetEnds) {
  TestGame game;
  TForm1& form = *game.form;
  form.Image1.image.fill(Qt::white);
  form.sprite_rect.Left = 100;
  form.sprite_rect.Top = 170;
  form.board_rect.Left = 60;
  form.board_rect.Top = 60;
  form.drawitem();
  const QImage& sheet = form.Image3.image;
  // From (100, 170) the sheet has only 20 more columns and 10 more rows. Board pixel (79, 69) is
  // therefore the last one copied, while column 80 and row 70 are the first to come out black.
  EXPECT_EQ(form.Image1.image.pixel(60, 60), sheet.pixel(100, 170));
  EXPECT_EQ(form.Image1.image.pixel(79, 69), sheet.pixel(119, 179));
  EXPECT_EQ(form.Image1.image.pixel(80, 60), 0xff000000);
  EXPECT_EQ(form.Image1.image.pixel(60, 70), 0xff000000);
  // The first pixel of the next cell keeps its white.
  EXPECT_EQ(form.Image1.image.pixel(90, 60), 0xffffffff);
}

TEST(BoardDrawing, ClearCellBlackensExactly900Pixels) {
  TestGame game;
  TForm1& form = *game.form;
  form.Image1.image.fill(Qt::white);
  const QImage before = form.Image1.image.copy();
  // Empties the record first, so that the single square expected below can come only from
  // clear_cell.
  form.Image1.take_dirty();
  form.clear_cell(0, 0);
  EXPECT_EQ(pixels_differing(form.Image1.image, before), 900);
  EXPECT_EQ(form.Image1.image.pixel(29, 29), 0xff000000);
  EXPECT_EQ(form.Image1.image.pixel(30, 0), 0xffffffff);
  EXPECT_EQ(form.Image1.image.pixel(0, 30), 0xffffffff);
  const auto dirty = form.Image1.take_dirty();
  ASSERT_EQ(dirty.size(), 1u);
  EXPECT_EQ(dirty[0], QRect(0, 0, 30, 30));
  EXPECT_FALSE(form.Image1.has_dirty());
}

TEST(BoardDrawing, TheRecordOfDrawnCellsHoldsEachCellOnceHoweverLongNobodyLooks) {
  // A host that never repaints (the headless runner once) used to keep
  // every square ever drawn: a thousand level starts took 100 MB.
  TestGame game;
  TForm1& form = *game.form;
  for (int start = 0; start < 50; ++start) testing::start_built_in_level(form, 1);
  form.clear_cell(60, 30);
  form.clear_cell(60, 30);
  const auto dirty = form.Image1.take_dirty();
  // 60 x 40 cells make 2400 entries, however many starts drew them.
  EXPECT_EQ(dirty.size(), std::size_t{columns * rows});
  EXPECT_EQ(std::count(dirty.begin(), dirty.end(), QRect(60, 30, 30, 30)), 1);
  EXPECT_EQ(dirty.front(), QRect(0, 0, 30, 30));
  // The cell cleared last is not at the back: marking it again left it in its earlier place.
  EXPECT_EQ(dirty.back(), QRect(1770, 1170, 30, 30));
  EXPECT_FALSE(form.Image1.has_dirty());

  // Marking the whole picture covers every square marked before it.
  form.clear_cell(0, 0);
  form.Image1.mark_all_dirty();
  form.clear_cell(30, 0);
  // The square marked after the whole picture adds no entry either.
  EXPECT_EQ(form.Image1.take_dirty(), std::vector<QRect>{QRect(0, 0, 1800, 1200)});
}

TEST(BoardDrawing, DrawturnRedrawsThePlayersCellWithTheChosenSprite) {
  TestGame game;
  TForm1& form = *game.form;
  form.player_x = 300;
  form.player_y = 240;
  form.sprite_rect.Left = sprite::player_left.x();
  form.sprite_rect.Top = sprite::player_left.y();
  form.drawturn();
  EXPECT_EQ(form.board_rect.Left, 300);
  EXPECT_EQ(form.board_rect.Top, 240);
  EXPECT_EQ(form.Image1.image.copy(300, 240, 30, 30), form.Image3.image.copy(90, 60, 30, 30));
}

// px and py are the player's position in board pixels; left and top are the expected board
// offsets.
struct PlacementCase {
  int window_width, window_height, px, py, left, top;
};

TEST(BoardPlacement, KeepsThePlayerInViewWithinTheBoardsEdges) {
  // At 1024 x 768 the player is centred where the 1800 x 1200 board allows: 512 - 900 = -388. Near
  // the far edge the offset stops at 1024 - 1800 = -776, and near the start at 0, or 30 for the
  // top. A 1920-wide window has 120 pixels to spare, so the board sits at 0 while the player is
  // left of the middle, 960, and at 120 from there on.
  const PlacementCase cases[] = {
      {1024, 768, 420, 90, 0, 30},         {1024, 768, 900, 600, -388, -216},
      {1024, 768, 1500, 1100, -776, -432}, {1024, 768, 210, 210, 0, 30},
      {1024, 768, 630, 420, -118, -36},    {1024, 768, 840, 840, -328, -432},
      {1920, 1080, 930, 0, 0, 30},         {1920, 1080, 960, 0, 120, 30},
      {1920, 1080, 840, 0, 0, 30},         {1920, 1080, 1050, 0, 120, 30},
  };
  for (const PlacementCase& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.window_width << "x" << c.window_height << " at " << c.px << "," << c.py);
    EXPECT_EQ(TForm1::board_left_for(c.px, c.window_width), c.left);
    EXPECT_EQ(TForm1::board_top_for(c.py, c.window_height), c.top);
  }
}

TEST(BoardPlacement, MoveScreenMovesOnlyOnRecentringLines) {
  TestGame game;
  TForm1& form = *game.form;
  form.Timer1.set_enabled(true);
  auto place_after_step = [&form](int column, int row) {
    form.player_x = column * 30;
    form.player_y = row * 30;
    form.move_screen();
    return std::pair{form.Image1.left, form.Image1.top};
  };
  // Recentring would give neither 5 nor 7 for the steps below, so an unchanged value proves that
  // its axis was left alone.
  form.Image1.left = 5;
  form.Image1.top = 7;
  EXPECT_EQ(place_after_step(8, 8), (std::pair{5, 7}));    // no line at all
  EXPECT_EQ(place_after_step(59, 39), (std::pair{5, 7}));  // the board's last cells
  // Cell 0 does not recentre, although 7, 14, 21 and 28 do below.
  EXPECT_EQ(place_after_step(0, 0), (std::pair{5, 7}));
  const auto starts = form.Timer1.starts();
  // Column 21 is pixel 630, and 512 - 630 = -118. Row 8 is no recentring line, so the top stays 7.
  EXPECT_EQ(place_after_step(21, 8), (std::pair{-118, 7}));     // column only
  EXPECT_EQ(form.Timer1.starts(), starts + 1);                  // interval restarted
  EXPECT_EQ(place_after_step(22, 14), (std::pair{-118, -36}));  // row only
  // Both axes move here; the top would be 384 - 840 = -456 but is held at 768 - 1200 = -432.
  EXPECT_EQ(place_after_step(28, 28), (std::pair{-328, -432}));
  EXPECT_EQ(place_after_step(7, 7), (std::pair{0, 30}));
  EXPECT_TRUE(form.Timer1.enabled());
}

}  // namespace
}  // namespace delvaro
