/*
 * Drives a CCheckbox with real mouse input and reads the outcome from its checked state, the
 * notifications its parent has recorded and the pixels it draws. The fixture gives the box one
 * flat colour per state, so a single pixel tells which picture is showing. The host's record is
 * emptied between tests but not within one, so the expected counts are running totals.
 */
#include "ui/toolkit/Checkbox.h"

#include <commctrl.h>

#include "tests/ui/toolkit/ToolkitTestSupport.h"
#include "ui/toolkit/Messages.h"

namespace ostrel::ui {
namespace {

using testing::MakeBitmap;
using testing::MoveMouseTo;
using testing::Pixels;

constexpr COLORREF kChecked = RGB(0, 150, 0);
constexpr COLORREF kUnchecked = RGB(150, 0, 0);
constexpr int kClick = static_cast<int>(NM_CLICK);

class CCheckboxTest : public testing::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // A skip in the base SetUp only returns from that function, so it has to be checked here
    // before host is used.
    if (IsSkipped()) return;
    checked.Reset(MakeBitmap(33, 13, kChecked));
    unchecked.Reset(MakeBitmap(33, 13, kUnchecked));
    ASSERT_NE(box.Create({.parent = host, .x = 20, .y = 20, .width = 33, .height = 13, .id = 6}),
              nullptr);
    box.SetPictures(checked, unchecked);
  }
  void TearDown() override { testing::ReleaseLeftButton(); }

  void PressAndRelease(POINT press, POINT release) {
    MoveMouseTo(box, press.x, press.y);
    testing::PressLeftButton();
    MoveMouseTo(box, release.x, release.y);
    testing::ReleaseLeftButton();
    testing::PumpMessages();
  }

  CBitmap checked, unchecked;
  CCheckbox box;
};

TEST_F(CCheckboxTest, TogglesOnlyWhenReleasedInside) {
  // (150, 150) lies far outside the 33 x 13 box: the press starts inside and ends outside.
  PressAndRelease({5, 5}, {150, 150});
  EXPECT_FALSE(box.IsChecked());
  EXPECT_EQ(CountNotifications(kClick, box), 0);

  PressAndRelease({5, 5}, {20, 8});
  EXPECT_TRUE(box.IsChecked());
  EXPECT_EQ(CountNotifications(kClick, box), 1);
  EXPECT_EQ(Pixels::Render(box).At(16, 6), kChecked);

  PressAndRelease({5, 5}, {6, 6});
  EXPECT_FALSE(box.IsChecked());
  EXPECT_EQ(CountNotifications(kClick, box), 2);
  EXPECT_EQ(Pixels::Render(box).At(16, 6), kUnchecked);
}

TEST_F(CCheckboxTest, ReportsHoveringWithoutChangingTheCursor) {
  // Start off the box, so that the next move is a real entry.
  MoveMouseTo(host, 300, 250);
  MoveMouseTo(box, 5, 5);
  ASSERT_TRUE(testing::PumpUntil([&] { return CountNotifications(LN_MOUSEENTER, box) == 1; }));
  EXPECT_NE(::GetCursor(), ::LoadCursorW(nullptr, IDC_HAND));
  MoveMouseTo(box, 9, 6);
  MoveMouseTo(host, 300, 250);
  ASSERT_TRUE(testing::PumpUntil([&] { return CountNotifications(LN_MOUSELEAVE, box) == 1; }));
  EXPECT_EQ(CountNotifications(LN_MOUSEENTER, box), 1);
}

TEST_F(CCheckboxTest, SetCheckedChangesThePicture) {
  box.SetChecked(true);
  EXPECT_EQ(Pixels::Render(box).At(0, 0), kChecked);
  box.SetChecked(false, false);
  EXPECT_EQ(Pixels::Render(box).At(0, 0), kUnchecked);
}

}  // namespace
}  // namespace ostrel::ui
