/*
 * Tests a single sizer item without a sizer around it. The item gets a slot through SetDimension,
 * takes off its borders, applies ratio and alignment, and moves its window; a spacer only
 * remembers the slot.
 */
#include "ui/toolkit/layout/SizerItem.h"

#include <gtest/gtest.h>

#include "tests/ui/toolkit/layout/FakeWindow.h"
#include "ui/toolkit/layout/SizerFlags.h"

namespace ostrel::ui {
namespace {

using testing::FakeWindow;

TEST(wxSizerItem, ShapedKeepsTheRatioAndAlignsInTheSlot) {
  struct Case {
    const char* name;
    int flags;
    wxRect slot;
    wxRect expected;
  };
  // The window is 40 x 20: ratio 2.
  const Case cases[] = {
      {"too tall, centred", SHAPED | ALIGN_CENTER_VERTICAL, {0, 0, 100, 100}, {0, 25, 100, 50}},
      {"too tall, bottom", SHAPED | ALIGN_BOTTOM, {0, 0, 100, 100}, {0, 50, 100, 50}},
      {"too wide, top-left", SHAPED, {0, 0, 100, 20}, {0, 0, 40, 20}},
      {"too wide, right", SHAPED | ALIGN_RIGHT, {0, 0, 100, 20}, {60, 0, 40, 20}},
      {"too wide, centred", SHAPED | ALIGN_CENTER_HORIZONTAL, {0, 0, 100, 20}, {30, 0, 40, 20}},
      {"exact", SHAPED, {5, 5, 60, 30}, {5, 5, 60, 30}},
  };
  // A 100 x 100 slot allows 100 x 50, and the 50 left over puts the window at 25 or 50. A 100 x 20
  // slot allows 40 x 20, and the 60 left over gives 30 or 60.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeWindow window(40, 20);
    wxSizerItem item(&window, 0, c.flags, 0, nullptr);
    EXPECT_DOUBLE_EQ(item.GetRatio(), 2.0);
    item.SetDimension(c.slot.x, c.slot.y, c.slot.width, c.slot.height);
    EXPECT_EQ(window.Rect(), c.expected);
  }
}

TEST(wxSizerItem, SlotSmallerThanTheBordersGivesAnEmptyWindow) {
  FakeWindow window(40, 20);
  wxSizerItem item(&window, 0, BORDER_ALL, 10, nullptr);
  item.SetDimension(0, 0, 15, 30);
  // The item reports the plain result 15 - 20 = -5, but the window must never receive a negative
  // size and gets 0.
  EXPECT_EQ(item.GetRect(), (wxRect{10, 10, -5, 10}));
  EXPECT_EQ(window.Rect(), (wxRect{10, 10, 0, 10}));
}

TEST(wxSizerItem, SpacerTakesItsSlotButKeepsItsMinimum) {
  wxSizerItem spacer(5, 7, 1, BORDER_LEFT, 2, nullptr);
  EXPECT_EQ(spacer.CalcMin(), (wxSize{7, 7}));
  spacer.SetDimension(0, 0, 50, 60);
  EXPECT_EQ(spacer.GetSize(), (wxSize{50, 60}));
  // The assigned size must not become the minimum, or a stretched spacer could never shrink again.
  EXPECT_EQ(spacer.CalcMin(), (wxSize{7, 7}));
}

}  // namespace
}  // namespace ostrel::ui
