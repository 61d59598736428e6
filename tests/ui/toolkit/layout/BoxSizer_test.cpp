/*
 * Checks the arithmetic of box sizers with fake windows that only remember their rectangle. A test
 * adds items, compares the minimum the sizer reports, then gives the sizer a rectangle and reads
 * back where the windows were put. Along the main axis the space left by fixed items is shared by
 * proportion; across it the flags decide. Windows are declared after the sizer in most tests, so
 * they go first and leave it.
 */
#include "ui/toolkit/layout/BoxSizer.h"

#include <gtest/gtest.h>

#include "tests/ui/toolkit/layout/FakeWindow.h"

namespace ostrel::ui {
namespace {

using testing::FakeWindow;

TEST(wxBoxSizer, EmptySizerMeasuresTenByTen) {
  wxBoxSizer sizer(HORIZONTAL);
  EXPECT_EQ(sizer.GetMinSize(), (wxSize{10, 10}));
  sizer.SetMinSize(30, 5);
  // Each component is the larger of the set and the calculated one: 30 beats 10 in width, but 5
  // loses to 10 in height.
  EXPECT_EQ(sizer.GetMinSize(), (wxSize{30, 10}));
}

TEST(wxBoxSizer, ProportionalMinimumIsBigEnoughForEveryShare) {
  wxBoxSizer sizer(VERTICAL);
  FakeWindow a(15, 20), b(25, 30);
  sizer.Add(&a, 1);
  sizer.Add(&b, 2);
  // unit = max(3 * 20 / 1, (3 * 30 + 1) / 2) = 60: shares of 20 and 40.
  EXPECT_EQ(sizer.GetMinSize(), (wxSize{25, 60}));
  sizer.SetDimension(0, 0, 25, 60);
  // The widths stay 15 and 25 because neither item has EXPAND; only the main axis follows the
  // proportion.
  EXPECT_EQ(a.Rect(), (wxRect{0, 0, 15, 20}));
  EXPECT_EQ(b.Rect(), (wxRect{0, 20, 25, 40}));
}

TEST(wxBoxSizer, SpaceIsSharedByProportionWithIntegerDivision) {
  wxBoxSizer sizer(VERTICAL);
  FakeWindow fixed(10, 30), one(10, 1), three(10, 1);
  sizer.Add(&fixed, 0);
  sizer.Add(&one, 1);
  sizer.Add(&three, 3);
  sizer.SetDimension(0, 0, 10, 100);
  EXPECT_EQ(fixed.Rect(), (wxRect{0, 0, 10, 30}));
  // 70 is left after the fixed item: 70 * 1 / 4 = 17 and 70 * 3 / 4 = 52, which makes 99.
  EXPECT_EQ(one.Rect(), (wxRect{0, 30, 10, 17}));
  EXPECT_EQ(three.Rect(), (wxRect{0, 47, 10, 52})) << "the last pixel stays empty";
}

TEST(wxBoxSizer, HiddenItemsTakeNoSpace) {
  wxBoxSizer sizer(HORIZONTAL);
  FakeWindow hidden(40, 50), fixed(20, 10), stretch(5, 5);
  sizer.Add(&hidden);
  sizer.Add(&fixed);
  sizer.Add(&stretch, 1);
  hidden.Show(false);
  EXPECT_EQ(sizer.GetMinSize(), (wxSize{25, 10}));
  sizer.SetDimension(0, 0, 100, 10);
  EXPECT_EQ(fixed.Rect(), (wxRect{0, 0, 20, 10}));
  EXPECT_EQ(stretch.Rect(), (wxRect{20, 0, 80, 5}));
  // A hidden window is not even moved, so it keeps its old rectangle until it is shown and laid
  // out again.
  EXPECT_EQ(hidden.MoveCount(), 0);
}

TEST(wxBoxSizer, CrossAxisPlacementFollowsTheFlags) {
  // The window and its slot are checked apart because a slot includes the borders: with a border
  // of 3 on all sides the slot starts at 10 and the window at 13.
  struct Case {
    const char* name;
    int orientation, flags, border;
    wxRect window;
    int slot;  // the item's position on the cross axis, before borders
  };
  // The sizer's rectangle is (10, 20, 200, 100); the window's minimum is 50 x 30.
  const Case cases[] = {
      {"vertical, no flags", VERTICAL, 0, 0, {10, 20, 50, 30}, 10},
      {"vertical, expand", VERTICAL, EXPAND, 0, {10, 20, 200, 30}, 10},
      {"vertical, right with right border",
       VERTICAL,
       ALIGN_RIGHT | BORDER_RIGHT,
       5,
       {155, 20, 50, 30},
       155},
      {"vertical, centred", VERTICAL, ALIGN_CENTER_HORIZONTAL, 0, {85, 20, 50, 30}, 85},
      {"vertical, CENTER", VERTICAL, CENTER, 0, {85, 20, 50, 30}, 85},
      {"vertical, all borders", VERTICAL, BORDER_ALL, 3, {13, 23, 50, 30}, 10},
      {"horizontal, bottom", HORIZONTAL, ALIGN_BOTTOM, 0, {10, 90, 50, 30}, 90},
      {"horizontal, centred", HORIZONTAL, ALIGN_CENTER_VERTICAL, 0, {10, 55, 50, 30}, 55},
      {"horizontal, expand", HORIZONTAL, EXPAND | BORDER_TOP, 4, {10, 24, 50, 96}, 20},
  };
  // Examples of the placement: right with a border is 10 + 200 - 50 - 5 = 155, centred is 10 +
  // (200 - 50) / 2 = 85, and expanding under a top border of 4 leaves 100 - 4 = 96.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    wxBoxSizer sizer(c.orientation);
    FakeWindow window(50, 30);
    wxSizerItem* item = sizer.Add(&window, 0, c.flags, c.border);
    sizer.SetDimension(10, 20, 200, 100);
    EXPECT_EQ(window.Rect(), c.window);
    const wxPoint slot = item->GetPosition();
    EXPECT_EQ(c.orientation == VERTICAL ? slot.x : slot.y, c.slot);
  }
}

TEST(wxBoxSizer, BordersCountInTheMinimum) {
  wxBoxSizer sizer(HORIZONTAL);
  FakeWindow a(50, 30), b(10, 40);
  sizer.Add(&a, 0, BORDER_ALL, 5);
  sizer.Add(&b, 0, BORDER_LEFT | BORDER_TOP, 2);
  // Only the sides named by the flags count: b adds 10 + 2 in width. In height a needs 30 + 10 =
  // 40 and b needs 40 + 2 = 42, so b decides.
  EXPECT_EQ(sizer.GetMinSize(), (wxSize{60 + 12, 42}));
}

TEST(wxBoxSizer, NestedSizersAreLaidOutInTheirSlot) {
  wxBoxSizer outer(VERTICAL);
  auto* row = new wxBoxSizer(HORIZONTAL);
  FakeWindow left(20, 10), right(30, 15);
  row->Add(&left);
  // An empty spacer with a proportion takes all the spare width and so pushes the next item to the
  // far end.
  row->Add(0, 0, 1);
  row->Add(&right, 0, ALIGN_BOTTOM);
  outer.Add(row, 0, EXPAND | BORDER_ALL, 5);
  EXPECT_EQ(outer.GetMinSize(), (wxSize{60, 25}));
  outer.SetDimension(0, 0, 200, 100);
  EXPECT_EQ(left.Rect(), (wxRect{5, 5, 20, 10}));
  // The row is 200 - 10 = 190 wide and ends at 195, so the window starts at 195 - 30 = 165. The
  // row has proportion 0 and stays 15 high, which leaves no room to move down.
  EXPECT_EQ(right.Rect(), (wxRect{165, 5, 30, 15}));
}

}  // namespace
}  // namespace ostrel::ui
