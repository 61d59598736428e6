/*
 * Checks a sizer that draws a box around its items: the box window fills the sizer's rectangle and
 * the items are laid out inside, with margins derived from the character height.
 */
#include "ui/toolkit/layout/StaticBoxSizer.h"

#include <gtest/gtest.h>

#include "tests/ui/toolkit/layout/FakeWindow.h"

namespace ostrel::ui {
namespace {

using testing::FakeWindow;

TEST(wxStaticBoxSizer, ItemsSitInsideTheFrameOfTheBox) {
  FakeWindow box(0, 0);
  box.SetCharHeight(13);
  FakeWindow child(50, 30);
  wxStaticBoxSizer sizer(&box, VERTICAL);
  sizer.Add(&child, 0, EXPAND);
  // t = 13: 2t wider, t + 4t/3 = 13 + 17 higher.
  EXPECT_EQ(sizer.GetMinSize(), (wxSize{76, 60}));
  sizer.SetDimension(10, 20, 200, 100);
  EXPECT_EQ(box.Rect(), (wxRect{10, 20, 200, 100}));
  // 10 + 13 = 23, 20 + 17 = 37 and 200 - 26 = 174.
  EXPECT_EQ(child.Rect(), (wxRect{23, 37, 174, 30}));
  EXPECT_EQ(sizer.GetPosition(), (wxPoint{10, 20}));
  EXPECT_EQ(sizer.GetSize(), (wxSize{200, 100}));
}

TEST(wxStaticBoxSizer, ShowAlsoHidesTheBox) {
  FakeWindow box(0, 0);
  wxStaticBoxSizer sizer(&box, HORIZONTAL);
  sizer.Show(false);
  EXPECT_FALSE(box.IsShown());
}

}  // namespace
}  // namespace ostrel::ui
