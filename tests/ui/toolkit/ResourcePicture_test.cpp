/*
 * Loads pictures from the test program's own resources and checks size, pixels, ownership and
 * failure. Both decodable pictures are stored under the type "JPEG", although one is a GIF, so the
 * type name cannot be what selects the decoder. A failed load has to give a null bitmap.
 */
#include "ui/toolkit/ResourcePicture.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/ui/toolkit/ToolkitTestSupport.h"

namespace ostrel::ui {
namespace {

// The pictures come from TestPictures.rc, compiled into the test program.
class LoadResourcePictureTest : public ::testing::Test {
 protected:
  void SetUp() override { testing::InitialiseToolkitForTests(); }

  // The bitmap is selected into a memory DC to be read. select is declared after dc and so goes
  // out of scope first, before the DC is deleted.
  static COLORREF PixelOf(HBITMAP bitmap, int x, int y) {
    CClientDC screen(nullptr);
    CMemoryDC dc(screen);
    CSelectObject select(dc, bitmap);
    return ::GetPixel(dc, x, y);
  }
};

TEST_F(LoadResourcePictureTest, DecodesGifAndJpegAtTheirOwnSize) {
  CBitmap gif(LoadResourcePicture(L"JPEG", 201));
  ASSERT_TRUE(gif);
  EXPECT_EQ(GetBitmapSize(gif), (wxSize{12, 8}));
  EXPECT_EQ(PixelOf(gif, 0, 0), RGB(255, 0, 0));
  // (11, 7) is the last pixel of the 12 x 8 picture.
  EXPECT_EQ(PixelOf(gif, 11, 7), RGB(255, 0, 0));

  CBitmap jpeg(LoadResourcePicture(L"JPEG", 202));
  ASSERT_TRUE(jpeg);
  EXPECT_EQ(GetBitmapSize(jpeg), (wxSize{20, 10}));
  const COLORREF blue = PixelOf(jpeg, 10, 5);  // lossy: close to pure blue
  EXPECT_LT(GetRValue(blue), 16);
  EXPECT_LT(GetGValue(blue), 16);
  EXPECT_GT(GetBValue(blue), 239);
}

TEST_F(LoadResourcePictureTest, TheCopyOutlivesTheDecoderAndIsIndependent) {
  CBitmap first(LoadResourcePicture(L"JPEG", 201));
  CBitmap second(LoadResourcePicture(L"JPEG", 201));
  ASSERT_TRUE(first && second);
  EXPECT_NE(first.Get(), second.Get());
  // Deleting one bitmap must leave the other's pixels readable.
  first.Reset();
  EXPECT_EQ(PixelOf(second, 3, 3), RGB(255, 0, 0));
}

TEST_F(LoadResourcePictureTest, FailuresGiveNoBitmap) {
  EXPECT_EQ(LoadResourcePicture(L"JPEG", 999), nullptr) << "no such resource";
  EXPECT_EQ(LoadResourcePicture(L"GIF", 201), nullptr) << "no such type";
  EXPECT_EQ(LoadResourcePicture(L"JPEG", 203), nullptr) << "not a picture";
}

}  // namespace
}  // namespace ostrel::ui
