/*
 * Checks where a CLogo puts its three pictures and which size picture controls report as their
 * best. Each picture is a flat colour, so counting a colour inside a rectangle proves that the
 * picture fills exactly that area. The last test applies the same size question to CStaticBitmap
 * and CCheckbox.
 */
#include "ui/toolkit/Logo.h"

#include "tests/ui/toolkit/ToolkitTestSupport.h"
#include "ui/toolkit/Checkbox.h"
#include "ui/toolkit/StaticBitmap.h"

namespace ostrel::ui {
namespace {

using testing::MakeBitmap;
using testing::Pixels;

constexpr COLORREF kLeft = RGB(200, 0, 0);
constexpr COLORREF kPattern = RGB(0, 200, 0);
constexpr COLORREF kRight = RGB(0, 0, 200);

class CLogoTest : public testing::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    if (IsSkipped()) return;
    left.Reset(MakeBitmap(20, 30, kLeft));
    pattern.Reset(MakeBitmap(1, 30, kPattern));
    right.Reset(MakeBitmap(10, 25, kRight));
    ASSERT_NE(logo.Create({.parent = host, .width = 100, .height = 30}), nullptr);
  }

  CBitmap left, pattern, right;
  CLogo logo;
};

TEST_F(CLogoTest, PatternFillsTheBandBetweenThePictures) {
  logo.SetPictures(left, pattern, right);
  // In a width of 100 the left picture takes x 0 to 19 and the right one, 10 wide, starts at 90.
  // The 1-pixel pattern is repeated over the 70 columns between them.
  const Pixels pixels = Pixels::Render(logo);
  EXPECT_EQ(pixels.Count({0, 0, 20, 30}, kLeft), 20 * 30);
  EXPECT_EQ(pixels.Count({20, 0, 90, 30}, kPattern), 70 * 30);
  EXPECT_EQ(pixels.Count({90, 0, 100, 25}, kRight), 10 * 25);
  // 20 + 10 wide and as tall as the taller picture; the pattern adds no width.
  EXPECT_EQ(logo.GetBestSize(), (wxSize{30, 30}));
}

TEST_F(CLogoTest, WithoutPatternTheRightPictureFollowsTheLeftOne) {
  logo.SetPictures(left, nullptr, right);
  const Pixels pixels = Pixels::Render(logo);
  EXPECT_EQ(pixels.Count({20, 0, 30, 25}, kRight), 10 * 25);
  EXPECT_EQ(pixels.Count({30, 0, 100, 30}, ::GetSysColor(COLOR_WINDOW)), 70 * 30);
}

TEST_F(CLogoTest, PictureControlsReportThePictureSizeAsBestSize) {
  CStaticBitmap picture;
  CCheckbox checkbox;
  ASSERT_NE(picture.Create({.parent = host, .width = 5, .height = 5}), nullptr);
  // Created at 5 x 5, so that a best size taken from the window instead of the picture would show.
  ASSERT_NE(checkbox.Create({.parent = host, .width = 5, .height = 5}), nullptr);
  EXPECT_EQ(picture.GetBestSize(), (wxSize{0, 0}));
  picture.SetBitmap(right);
  EXPECT_EQ(picture.GetBestSize(), (wxSize{10, 25}));

  EXPECT_EQ(checkbox.GetBestSize(), (wxSize{-1, -1}));
  checkbox.SetPictures(nullptr, left);
  EXPECT_EQ(checkbox.GetBestSize(), (wxSize{20, 30})) << "the unchecked picture";
  checkbox.SetPictures(right, left);
  EXPECT_EQ(checkbox.GetBestSize(), (wxSize{10, 25})) << "the checked picture first";
}

}  // namespace
}  // namespace ostrel::ui
