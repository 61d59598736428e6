/*
 * Tests the platform-free part of a window: best and minimum size, how SetSize reads its
 * arguments, and the tie between a window and its sizer. Best sizes are cached, so a change in a
 * child shows up in its ancestors only after an invalidation. A window owns the sizer installed in
 * it unless the caller asks to keep the old one, and a window that dies takes itself out of the
 * sizer that contains it.
 */
#include "ui/toolkit/layout/Window.h"

#include <gtest/gtest.h>

#include "tests/ui/toolkit/layout/FakeWindow.h"
#include "ui/toolkit/layout/BoxSizer.h"

namespace ostrel::ui {
namespace {

using testing::FakeWindow;
using testing::RecordingSizer;

TEST(wxWindow, BestSizeWithoutSizerIsTheFirstSizeAndStaysSo) {
  FakeWindow window(40, 20);
  EXPECT_EQ(window.GetBestSize(), (wxSize{40, 20}));
  window.SetSize(0, 0, 100, 50);
  // Even after an invalidation the remembered 40 x 20 is returned and not the current 100 x 50, so
  // a window that was once stretched can still shrink.
  window.InvalidateBestSize();
  EXPECT_EQ(window.GetBestSize(), (wxSize{40, 20}));
  EXPECT_EQ(window.GetMinSize(), (wxSize{40, 20}));
}

TEST(wxWindow, UnsetMinimumComponentComesFromTheBestSize) {
  FakeWindow window(40, 20);
  window.SetMinSize(30, -1);
  EXPECT_EQ(window.GetMinSize(), (wxSize{30, 20}));
}

TEST(wxWindow, BestSizeWithSizerAddsTheFrame) {
  FakeWindow frame(300, 200, 8, 30);
  auto* sizer = new wxBoxSizer(VERTICAL);
  sizer->Add(50, 40);
  frame.SetSizer(sizer);
  // The spacer's 50 x 40 plus the frame of 8 and 30.
  EXPECT_EQ(frame.GetBestSize(), (wxSize{58, 70}));
}

TEST(wxWindow, InvalidateBestSizeReachesEveryAncestor) {
  FakeWindow main(400, 300, 0, 0);
  FakeWindow band(200, 50);
  FakeWindow label(30, 10);
  // The fake windows have no platform parent to look up, so the chain is linked by hand.
  band.SetParent(&main);
  label.SetParent(&band);
  auto* bandSizer = new wxBoxSizer(HORIZONTAL);
  bandSizer->Add(&label);
  band.SetSizer(bandSizer);
  auto* mainSizer = new wxBoxSizer(VERTICAL);
  mainSizer->Add(&band);
  main.SetSizer(mainSizer);
  // This call also fills the caches; without it the check for a stale value below would prove
  // nothing.
  ASSERT_EQ(main.GetBestSize(), (wxSize{30, 10}));

  label.SetMinSize(60, 25);
  EXPECT_EQ(main.GetBestSize(), (wxSize{30, 10})) << "cached until invalidated";
  label.InvalidateBestSize();
  EXPECT_EQ(band.GetBestSize(), (wxSize{60, 25}));
  EXPECT_EQ(main.GetBestSize(), (wxSize{60, 25}));
}

TEST(wxWindow, SetSizeFlags) {
  struct Case {
    const char* name;
    int x, y, width, height, flags;
    wxRect expected;
    int moves;
  };
  // A -1 keeps the current value unless a flag gives it another meaning: taken literally as a
  // coordinate, or replaced by the automatic size.
  const Case cases[] = {
      {"unchanged does nothing", 5, 6, 40, 20, 0, {5, 6, 40, 20}, 0},
      {"unchanged but forced", 5, 6, 40, 20, wxWindow::SizeForce, {5, 6, 40, 20}, 1},
      {"minus one keeps the position", -1, -1, 50, 25, 0, {5, 6, 50, 25}, 1},
      {"minus one allowed", -1, -1, 50, 25, wxWindow::SizeAllowMinusOne, {-1, -1, 50, 25}, 1},
      {"minus one keeps the size", 0, 0, -1, -1, 0, {0, 0, 40, 20}, 1},
      {"auto width", 0, 0, -1, -1, wxWindow::SizeAutoWidth, {0, 0, 70, 20}, 1},
      {"auto both",
       0,
       0,
       -1,
       -1,
       wxWindow::SizeAutoWidth | wxWindow::SizeAutoHeight,
       {0, 0, 70, 30},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeWindow window(40, 20);
    window.SetSize(5, 6, 40, 20, wxWindow::SizeForce);
    // Differs from the current 40 x 20, so an automatic width of 70 or height of 30 can be told
    // from a kept one.
    window.SetMinSize(70, 30);
    // Taken after the preparing SetSize, so that only moves made by the tested call are counted.
    const int before = window.MoveCount();
    window.SetSize(c.x, c.y, c.width, c.height, c.flags);
    EXPECT_EQ(window.Rect(), c.expected);
    EXPECT_EQ(window.MoveCount() - before, c.moves);
  }
}

TEST(wxWindow, SetSizerDeletesThePreviousSizerOnlyWhenAsked) {
  FakeWindow window(10, 10);
  bool firstDeleted = false, secondDeleted = false;
  auto* first = new RecordingSizer(&firstDeleted);
  window.SetSizer(first);
  window.SetSizer(first);
  EXPECT_FALSE(firstDeleted) << "installing the same sizer again keeps it";
  auto* second = new RecordingSizer(&secondDeleted);
  window.SetSizer(second, false);
  EXPECT_FALSE(firstDeleted);
  // Passing false left the first sizer with the caller, and it is no longer installed, so it is
  // deleted here.
  delete first;
  // By default the replaced sizer is deleted, so the second one must not be touched after this.
  window.SetSizer(new wxBoxSizer(VERTICAL));
  EXPECT_TRUE(secondDeleted);
}

TEST(wxWindow, LayoutUsesTheClientArea) {
  FakeWindow frame(300, 200, 8, 30);
  FakeWindow child(10, 10);
  auto* sizer = new wxBoxSizer(VERTICAL);
  sizer->Add(&child, 1, EXPAND);
  frame.SetSizer(sizer);
  frame.Layout();
  // 300 - 8 = 292 and 200 - 30 = 170, starting at 0 because positions are relative to the client
  // area.
  EXPECT_EQ(child.Rect(), (wxRect{0, 0, 292, 170}));
}

TEST(wxWindow, DestroyedWindowLeavesItsSizer) {
  wxBoxSizer sizer(VERTICAL);
  {
    // The inner scope ends the child before the sizer; if the child stayed listed, the sizer would
    // hold a dangling pointer and CalcMin below would use it.
    FakeWindow child(10, 10);
    sizer.Add(&child);
    EXPECT_EQ(child.GetContainingSizer(), &sizer);
  }
  EXPECT_EQ(sizer.GetItemCount(), 0u);
  EXPECT_EQ(sizer.CalcMin(), (wxSize{10, 10}));
}

}  // namespace
}  // namespace ostrel::ui
