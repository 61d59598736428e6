/*
 * Covers what sizers share whatever their kind: who owns the items, how calls reach nested sizers,
 * and how a window is fitted to its content. Removing or detaching an item by index or pointer is
 * checked through sizers that report their deletion and windows that only record being destroyed.
 * The fitting tests use a fake frame whose client area is 8 narrower and 30 lower than the window.
 */
#include "ui/toolkit/layout/Sizer.h"

#include <gtest/gtest.h>

#include "tests/ui/toolkit/layout/FakeWindow.h"
#include "ui/toolkit/layout/BoxSizer.h"

namespace ostrel::ui {
namespace {

using testing::FakeWindow;
using testing::RecordingSizer;

TEST(wxSizer, RemoveDeletesANestedSizerAndDetachDoesNot) {
  wxBoxSizer sizer(VERTICAL);
  bool removedDeleted = false, detachedDeleted = false;
  sizer.Add(new RecordingSizer(&removedDeleted));
  auto* detached = new RecordingSizer(&detachedDeleted);
  sizer.Add(detached);

  // Indexes outside 0 to 1 are refused and leave both items in place.
  EXPECT_FALSE(sizer.Remove(2));
  EXPECT_FALSE(sizer.Detach(-1));
  EXPECT_TRUE(sizer.Remove(0));
  EXPECT_TRUE(removedDeleted);
  // The second sizer has moved up to index 0 after the removal.
  EXPECT_TRUE(sizer.Detach(0));
  EXPECT_FALSE(detachedDeleted);
  EXPECT_EQ(sizer.GetItemCount(), 0u);
  // Detaching hands the sizer back to the caller, who has to delete it.
  delete detached;
  EXPECT_TRUE(detachedDeleted);
}

TEST(wxSizer, DetachWindowClearsItsContainingSizer) {
  wxBoxSizer sizer(VERTICAL);
  FakeWindow window(10, 10), stranger(10, 10);
  sizer.Add(&window);
  EXPECT_FALSE(sizer.Detach(&stranger));
  EXPECT_TRUE(sizer.Remove(&window)) << "removing a window detaches it";
  EXPECT_EQ(window.GetContainingSizer(), nullptr);
  EXPECT_FALSE(window.Destroyed());
}

TEST(wxSizer, ClearCanDestroyTheWindowsOfNestedSizers) {
  wxBoxSizer sizer(VERTICAL);
  FakeWindow outer(10, 10), inner(10, 10);
  auto* nested = new wxBoxSizer(HORIZONTAL);
  nested->Add(&inner);
  sizer.Add(&outer);
  sizer.Add(nested);
  // Destroy only sets a flag in the fake windows, so these stack objects can still be examined
  // afterwards.
  sizer.Clear(true);
  EXPECT_TRUE(outer.Destroyed());
  EXPECT_TRUE(inner.Destroyed());
  EXPECT_EQ(outer.GetContainingSizer(), nullptr);
  EXPECT_EQ(inner.GetContainingSizer(), nullptr);
  EXPECT_EQ(sizer.GetItemCount(), 0u);
}

TEST(wxSizer, FixedMinSizeKeepsTheSizeTheWindowHadWhenAdded) {
  wxBoxSizer sizer(VERTICAL);
  FakeWindow window(40, 20);
  sizer.Add(&window, 0, FIXED_MINSIZE);
  EXPECT_EQ(window.GetMinWidth(), 40);
  EXPECT_EQ(window.GetMinHeight(), 20);
}

TEST(wxSizer, SetItemMinSizeSearchesNestedSizers) {
  wxBoxSizer sizer(VERTICAL);
  FakeWindow inner(10, 10), stranger(1, 1);
  auto* nested = new wxBoxSizer(HORIZONTAL);
  auto* deepest = new wxBoxSizer(HORIZONTAL);
  nested->Add(&inner);
  nested->Add(deepest);
  sizer.Add(nested);

  EXPECT_TRUE(sizer.SetItemMinSize(&inner, 30, 40));
  EXPECT_EQ(inner.GetMinSize(), (wxSize{30, 40}));
  EXPECT_TRUE(sizer.SetItemMinSize(deepest, 50, 5));
  // An empty sizer measures at least 10 x 10, so the height of 5 has no effect.
  EXPECT_EQ(deepest->GetMinSize(), (wxSize{50, 10}));
  // The nested row adds the widths, 30 + 50, and takes the larger height, 40.
  EXPECT_EQ(sizer.GetMinSize(), (wxSize{80, 40}));
  EXPECT_TRUE(sizer.SetItemMinSize(0, 200, 0));
  // The minimum set on the nested sizer widens it to 200, while a height of 0 leaves the
  // calculated 40.
  EXPECT_EQ(sizer.GetMinSize(), (wxSize{200, 40}));
  EXPECT_FALSE(sizer.SetItemMinSize(&stranger, 1, 1));
  // An index counts only the sizer's own items and does not reach into nested ones; there is one
  // item here, so 1 is out of range.
  EXPECT_FALSE(sizer.SetItemMinSize(1, 1, 1));
}

TEST(wxSizer, ShowHidesWindowsNestedSizersAndSpacers) {
  wxBoxSizer sizer(VERTICAL);
  FakeWindow window(10, 10), inner(10, 10);
  auto* nested = new wxBoxSizer(HORIZONTAL);
  nested->Add(&inner);
  sizer.Add(&window);
  sizer.Add(nested);
  wxSizerItem* spacer = sizer.Add(5, 5);
  sizer.Show(false);
  EXPECT_FALSE(window.IsShown());
  EXPECT_FALSE(inner.IsShown());
  EXPECT_FALSE(nested->IsShown());
  EXPECT_FALSE(spacer->IsShown());
  // A sizer whose items are all hidden measures nothing, unlike one without items, which measures
  // 10 x 10.
  EXPECT_EQ(sizer.CalcMin(), (wxSize{0, 0}));
}

TEST(wxSizer, FitAddsTheFrameAndCapsTopLevelWindowsAtTheirMaximum) {
  FakeWindow frame(300, 200, 8, 30);
  frame.SetSize(100, 50, 300, 200);
  wxBoxSizer sizer(VERTICAL);
  sizer.Add(120, 400);
  frame.SetMaxSize(-1, 250);
  // The width is 120 + 8 = 128, with no limit because of the -1. The height would be 400 + 30 =
  // 430 and is cut to 250.
  EXPECT_EQ(sizer.Fit(&frame), (wxSize{128, 250}));
  EXPECT_EQ(frame.Rect(), (wxRect{100, 50, 128, 250}));
}

TEST(wxSizer, SetSizeHintsMakesTheFittedSizeTheMinimum) {
  FakeWindow frame(300, 200, 8, 30);
  auto* sizer = new wxBoxSizer(VERTICAL);
  sizer->Add(120, 40);
  frame.SetMinSize(200, -1);
  frame.SetSizerAndFit(sizer);
  // Fitting ignores the minimum of 200 set before and follows the content: 120 + 8 and 40 + 30.
  EXPECT_EQ(frame.GetSize(), (wxSize{128, 70}));
  EXPECT_EQ(frame.GetMinWidth(), 200) << "a larger minimum stays";
  EXPECT_EQ(frame.GetMinHeight(), 70);
}

}  // namespace
}  // namespace ostrel::ui
