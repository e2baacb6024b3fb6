/*
 * Checks what FormCreate leaves behind in a new game: the form's state, the stretched title
 * picture, the icon strips and the panel's layout. Each of these tests makes a TestGame for a
 * given or default screen size, runs FormCreate and only then reads the form and the host. The
 * title decoder is also called directly, with good and spoilt bytes. Pictures are judged by
 * measurement, through the place of the golden letters and the mean brightness of an area, so
 * scaling may change single pixels without failing a test.
 */
#include <gtest/gtest.h>

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <vector>

#include "support/board_map.h"
#include "world/embedded_assets.h"

namespace delvaro {

// The title picture's decoder, in startup.cpp.
QImage decode_title_jpeg(const unsigned char* data, std::size_t size, QSize expected);

namespace {

using testing::TestGame;

// The box around the title's golden name, as fractions of the picture.
QRectF golden_name(const QImage& picture) {
  // Starts as a null rectangle, which takes on the first matching pixel and then grows. If nothing
  // matches, its width stays 0.
  QRect found;
  for (int y = 0; y < picture.height() / 2; ++y)
    for (int x = 0; x < picture.width(); ++x) {
      const QColor c = picture.pixelColor(x, y);
      // Golden such as (255, 200, 40) passes; white fails on both green and blue.
      if (c.red() > 220 && c.green() > 170 && c.green() < 230 && c.blue() < 90)
        found |= QRect(x, y, 1, 1);
    }
  // Fractions make screens of different sizes comparable: a box 512 wide on a 1024 picture gives
  // 0.5.
  return {double(found.left()) / picture.width(), double(found.top()) / picture.height(),
          double(found.width()) / picture.width(), double(found.height()) / picture.height()};
}

// Averages the three colour channels together, giving 0 for black and 255 for white. The area must
// not be empty, as its size is the divisor.
double mean_brightness(const QImage& picture, const QRect& area) {
  double sum = 0;
  // QRect's bottom and right are the last row and column inside it, hence <= in both loops.
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) {
      const QColor c = picture.pixelColor(x, y);
      sum += c.red() + c.green() + c.blue();
    }
  return sum / (area.width() * area.height() * 3);
}

TEST(Startup, CreationLeavesTheTitleScreenWithNothingMoving) {
  TestGame game;
  TForm1& form = *game.form;
  form.FormCreate();

  EXPECT_FALSE(game.host->cursor_visible);
  EXPECT_EQ(form.halted, 1);
  EXPECT_FALSE(form.Timer1.enabled());
  EXPECT_EQ(form.level_number, 0);
  EXPECT_EQ(form.russian, 0);
  EXPECT_EQ(form.can_close, 0);
  EXPECT_FALSE(form.FormCloseQuery());
  for (const Label* counter :
       {&form.Label4, &form.Label14, &form.Label2, &form.Label10, &form.Label11})
    EXPECT_EQ(counter->caption, "0");
  EXPECT_TRUE(form.Label7.caption.isEmpty());
  EXPECT_FALSE(form.Panel1.visible);
  EXPECT_FALSE(form.Label9.visible);
  EXPECT_FALSE(form.Gauge1.visible);
  EXPECT_TRUE(form.image2.visible);
  EXPECT_EQ(form.image2.bounds(), QRect(0, 0, 1024, 768));
  EXPECT_EQ(form.image2.image.size(), QSize(1024, 768));
  // Read after FormCloseQuery, so it also shows that the refused close opened no box.
  EXPECT_TRUE(game.host->boxes.empty());
}

TEST(Startup, TitlePictureIsStretchedOverAScreenOfAnyShape) {
  // The same golden name covers the same share of every screen: stretched
  // to fill it, never letterboxed.
  TestGame reference({500, 400});
  // The JPEG itself is 500 by 400, so on this screen the title is not distorted and its fractions
  // can serve as the yardstick.
  reference.form->FormCreate();
  const QRectF at_design_size = golden_name(reference.form->image2.image);
  // Guards the comparisons below: if no golden pixel were found anywhere, all the boxes would be
  // equally empty and would match.
  ASSERT_GT(at_design_size.width(), 0.5);

  for (QSize screen : {QSize(1024, 768), QSize(1920, 1080), QSize(768, 1280)}) {
    TestGame game(screen);
    game.form->FormCreate();
    const QImage& title = game.form->image2.image;
    ASSERT_EQ(title.size(), screen);
    const QRectF name = golden_name(title);
    EXPECT_NEAR(name.left(), at_design_size.left(), 0.01) << screen.width();
    EXPECT_NEAR(name.top(), at_design_size.top(), 0.01) << screen.width();
    EXPECT_NEAR(name.width(), at_design_size.width(), 0.01) << screen.width();
    EXPECT_NEAR(name.height(), at_design_size.height(), 0.01) << screen.width();
    // No black bars: the night sky reaches every edge at the top.
    EXPECT_GT(mean_brightness(title, QRect(0, 0, 4, screen.height() / 4)), 5.0);
    // With its 5:4 shape kept, the picture would leave bars 285 wide at each side of 1920x1080,
    // and bars about 333 high above and below on 768x1280, which is more than the 320 rows
    // sampled. Either would turn these strips black.
    EXPECT_GT(mean_brightness(title, QRect(screen.width() - 4, 0, 4, screen.height() / 4)), 5.0);
  }
}

TEST(Startup, TitleDecoderRefusesAnyPictureButThe500By400Jpeg) {
  const assets::Blob jpeg = assets::title_picture();
  // Makes sure that the 700 bytes of the "header only" case really are a shortened file.
  ASSERT_GT(jpeg.size, 1000u);
  const QImage title = decode_title_jpeg(jpeg.data, jpeg.size, {500, 400});
  ASSERT_EQ(title.size(), QSize(500, 400));
  EXPECT_EQ(title.format(), QImage::Format_RGB32);

  const QByteArray whole(reinterpret_cast<const char*>(jpeg.data), static_cast<int>(jpeg.size));
  QByteArray damaged = whole;
  // Overwrites the second half but spares the last two bytes, where a JPEG has its end marker, so
  // the file keeps its length, header and ending and only the picture data is spoilt.
  for (int i = static_cast<int>(jpeg.size) / 2; i < damaged.size() - 2; ++i)
    damaged[i] = char(0xff);
  struct Case {
    const char* what;
    QByteArray bytes;
    QSize expected;
  };
  // The first case passes intact bytes, so there only the expected size can be the reason for
  // refusal.
  const std::vector<Case> refused = {
      {"another size", whole, {640, 480}},
      {"cut short", whole.left(whole.size() / 3), {500, 400}},
      {"header only", whole.left(700), {500, 400}},
      {"damaged scan", damaged, {500, 400}},
      {"not a jpeg", QByteArray("BM this is a bitmap, not a JPEG"), {500, 400}},
      {"nothing", QByteArray(), {500, 400}},
  };
  for (const Case& c : refused)
    EXPECT_TRUE(decode_title_jpeg(reinterpret_cast<const unsigned char*>(c.bytes.constData()),
                                  static_cast<std::size_t>(c.bytes.size()), c.expected)
                    .isNull())
        << c.what;
}

TEST(Startup, IconStripsHoldTheSpritesScaledDownOnBlack) {
  TestGame game;
  TForm1& form = *game.form;
  form.FormCreate();
  // Ties a 20 by 20 square in a strip to the 30 by 30 sprite in Image3 it was reduced from; both
  // points are top left corners.
  struct Icon {
    const Picture* strip;
    QPoint square;
    QPoint sprite;
  };
  const std::vector<Icon> icons = {
      {&form.Image4, {0, 0}, sprite::player_down},  {&form.Image4, {60, 0}, sprite::bomb},
      {&form.Image5, {0, 0}, sprite::diamond},      {&form.Image5, {60, 0}, sprite::yellow_down},
      {&form.Image5, {120, 0}, sprite::olive_down},
  };
  for (const Icon& icon : icons) {
    const QImage& strip = icon.strip->image;
    const QRect square(icon.square, QSize(20, 20));
    // A smooth reduction keeps the sprite's overall brightness.
    const double sprite_mean =
        mean_brightness(form.Image3.image, QRect(icon.sprite, QSize(30, 30)));
    EXPECT_NEAR(mean_brightness(strip, square), sprite_mean, 4.0)
        << icon.sprite.x() << "," << icon.sprite.y();
    // A nearly black sprite would match an empty square, so the comparison above only means
    // something for a bright enough one.
    EXPECT_GT(sprite_mean, 10.0);
  }
  // Everything outside the squares stays black.
  for (const Picture* strip : {&form.Image4, &form.Image5})
    for (int y = 0; y < strip->image.height(); ++y)
      for (int x = 0; x < strip->image.width(); ++x) {
        // Squares start every 60 pixels: x = 75 gives 15 and lies in one, x = 90 gives 30 and must
        // be black.
        const bool in_square = y < 20 && x % 60 < 20;
        if (!in_square) {
          ASSERT_EQ(strip->image.pixel(x, y), 0xff000000u) << x << "," << y;
        }
      }
  EXPECT_EQ(form.Image4.image.size(), QSize(90, 20));
  EXPECT_EQ(form.Image5.image.size(), QSize(150, 20));
}

TEST(Startup, RightHandPanelItemsFollowTheScreensRightEdge) {
  for (int width : {657, 1024, 1920}) {
    // The width 800 is none of those tested, so a layout fixed before set_screen_size would fail.
    TestGame game({800, 600});
    // The screen the window is finally spread over decides the layout.
    game.host->set_screen_size({width, 600});
    TForm1& form = *game.form;
    form.FormCreate();
    EXPECT_EQ(form.window_width, width);
    EXPECT_EQ(form.Panel1.bounds(), QRect(0, 0, width, 30));
    EXPECT_EQ(form.Image5.left, width - 187);
    EXPECT_EQ(form.Label2.left, width - 157);
    EXPECT_EQ(form.Label10.left, width - 97);
    // This label is held by its right edge: at width 657 it ends at 653.
    EXPECT_EQ(form.Label11.left + form.Label11.width, width - 4);
    EXPECT_EQ((std::vector<int>{form.Image4.left, form.Label4.left, form.Label14.left}),
              (std::vector<int>{10, 40, 100}));
    // Plain numbers for one width back up the formulas, for example 657 - 187 = 470.
    if (width == 657) {
      EXPECT_EQ((std::vector<int>{form.Image5.left, form.Label2.left, form.Label10.left,
                                  form.Label11.left}),
                (std::vector<int>{470, 500, 560, 620}));
    }
  }
}

}  // namespace
}  // namespace delvaro
