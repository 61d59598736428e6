/*
 * Renders child windows placed on a picture band and compares their pixels with what the band
 * shows at the same spot. The fixture builds a band whose colour is known at each point. A test
 * adds a child's offset to its own coordinates and asks BandAt for the expected colour, so a
 * background drawn even one row off fails. The last test checks the update region after a move
 * instead of pixels.
 */
#include "ui/toolkit/TransparentWindowImpl.h"

#include "tests/ui/toolkit/ToolkitTestSupport.h"
#include "ui/toolkit/Label.h"
#include "ui/toolkit/Logo.h"
#include "ui/toolkit/Panel.h"
#include "ui/toolkit/StaticBitmap.h"

namespace ostrel::ui {
namespace {

using testing::MakeBitmap;
using testing::Pixels;

constexpr COLORREF kLeftColor = RGB(200, 0, 0);
// Each of the 40 rows gets its own green value, from 0 to 4 * 39 = 156, so a vertical shift of one
// row changes the colour.
COLORREF PatternRow(int y) {
  return RGB(0, 4 * y, 100);
}

class CTransparentWindowImplTest : public testing::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // A skip in the base SetUp only returns from that function, so without this check the band
    // would still be created without a display.
    if (IsSkipped()) return;
    // A band 300 x 40 at (10, 10): a 50-pixel left picture, then a pattern of coloured rows.
    left.Reset(MakeBitmap(50, 40, kLeftColor));
    pattern.Reset(testing::MakeRowsBitmap(1, 40, PatternRow));
    ASSERT_NE(band.Create({.parent = host, .x = 10, .y = 10, .width = 300, .height = 40}), nullptr);
    band.SetPictures(left, pattern, nullptr);
  }

  // What the band shows at a point of its client area.
  static COLORREF BandAt(int x, int y) { return x < 50 ? kLeftColor : PatternRow(y); }

  // Declared before the band, so the bitmaps are destroyed after it.
  CBitmap left, pattern;
  CLogo band;
};

TEST_F(CTransparentWindowImplTest, TransparentLabelShowsTheBandLinedUpBehindIt) {
  CLabel label;
  // The label covers x 40 to 139 of the band: its first 10 columns lie over the left picture and
  // the rest over the pattern.
  ASSERT_NE(label.Create({.parent = band, .x = 40, .y = 5, .width = 100, .height = 20}), nullptr);
  label.SetTransparent(true);
  const Pixels pixels = Pixels::Render(label);
  int wrong = 0;
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 100; ++x)
      wrong += pixels.At(x, y) != BandAt(40 + x, 5 + y);
  }
  EXPECT_EQ(wrong, 0);
}

TEST_F(CTransparentWindowImplTest, TransparencyThroughATransparentPanelStillLinesUp) {
  CPanel panel;
  CLabel label;
  ASSERT_NE(panel.Create({.parent = band, .x = 30, .y = 3, .width = 200, .height = 30}), nullptr);
  panel.SetTransparent(true);
  ASSERT_NE(label.Create({.parent = panel, .x = 15, .y = 6, .width = 60, .height = 12}), nullptr);
  label.SetTransparent(true);
  // The offsets add up: 30 + 15 = 45 and 3 + 6 = 9. Column 4 of the label is therefore x 49, the
  // last of the left picture, and column 5 is the first of the pattern.
  const Pixels pixels = Pixels::Render(label);
  EXPECT_EQ(pixels.At(0, 0), BandAt(45, 9));
  EXPECT_EQ(pixels.At(4, 11), BandAt(49, 20));
  EXPECT_EQ(pixels.At(5, 11), BandAt(50, 20));
  EXPECT_EQ(pixels.At(59, 0), BandAt(104, 9));
}

TEST_F(CTransparentWindowImplTest, OpaqueWindowsFillWithTheirBrushOrTheWindowColour) {
  CBrush green(::CreateSolidBrush(RGB(0, 160, 0)));
  CLabel withBrush, withoutBrush;
  ASSERT_NE(withBrush.Create({.parent = band, .x = 40, .y = 5, .width = 20, .height = 20}),
            nullptr);
  ASSERT_NE(withoutBrush.Create({.parent = band, .x = 70, .y = 5, .width = 20, .height = 20}),
            nullptr);
  withBrush.SetBackgroundBrush(green);
  EXPECT_EQ(Pixels::Render(withBrush).At(10, 10), RGB(0, 160, 0));
  EXPECT_EQ(Pixels::Render(withoutBrush).At(10, 10), ::GetSysColor(COLOR_WINDOW));
}

TEST_F(CTransparentWindowImplTest, TransparentColourLeavesThePictureBackgroundOut) {
  // A white arrow stand-in on black, over the band: the black shows the band instead.
  CBitmap arrow(MakeBitmap(16, 16, RGB(0, 0, 0), RGB(255, 255, 255)));
  CStaticBitmap picture;
  ASSERT_NE(picture.Create({.parent = band, .x = 100, .y = 10, .width = 16, .height = 16}),
            nullptr);
  picture.SetTransparent(true);
  picture.SetTransparentColor(RGB(0, 0, 0));
  picture.SetBitmap(arrow);
  const Pixels pixels = Pixels::Render(picture);
  EXPECT_EQ(pixels.At(0, 0), BandAt(100, 10));
  EXPECT_EQ(pixels.At(15, 15), BandAt(115, 25));
  // The white square is 8 x 8 and starts at 4, so (8, 8) is inside it while the two corners above
  // are outside.
  EXPECT_EQ(pixels.At(8, 8), RGB(255, 255, 255));
  EXPECT_EQ(pixels.Count({0, 0, 16, 16}, RGB(0, 0, 0)), 0);
}

TEST_F(CTransparentWindowImplTest, MovingATransparentWindowRepaintsIt) {
  CLabel label;
  ASSERT_NE(label.Create({.parent = band, .x = 40, .y = 5, .width = 20, .height = 20}), nullptr);
  label.SetTransparent(true);
  ::UpdateWindow(band);
  ::UpdateWindow(label);
  // The updates above empty the update region, so whatever is found later comes from the move
  // alone.
  RECT update{};
  ASSERT_FALSE(::GetUpdateRect(label, &update, FALSE));
  // Windows normally copies a window's pixels when it moves, which would carry the old piece of
  // the band along; the full width of 20 must be invalid instead.
  label.SetSize(80, 5, 20, 20);
  ASSERT_TRUE(::GetUpdateRect(label, &update, FALSE));
  EXPECT_EQ(update.right - update.left, 20);
}

}  // namespace
}  // namespace ostrel::ui
