/*
 * Checks that real windows and the layout classes stay in step, using the shared host window.
 * Creating a panel ties its handle to its layout object, and destroying the window undoes that.
 * Sizers then move real child windows, either through a direct Layout call or through size
 * messages sent to the host. The remaining tests cover the size limits the host reports to the
 * system and fitting the frame to its content.
 */
#include "ui/toolkit/WindowImpl.h"

#include "tests/ui/toolkit/ToolkitTestSupport.h"
#include "ui/toolkit/Panel.h"
#include "ui/toolkit/layout/BoxSizer.h"

namespace ostrel::ui {
namespace {

// A panel whose create hook can refuse, and which remembers what it saw at creation.
class CHookedPanel : public CPanel {
 public:
  // Read by the hook while Create is still running, so it has to be set before Create is called.
  bool accept = true;
  bool attachedInHook = false;

 protected:
  // Runs inside window creation and records whether the handle already leads back to this object
  // at that moment; returning false makes Create return null.
  bool OnCreate(const CREATESTRUCTW&) override {
    attachedInHook = wxWindowImplBase::FromHandle(GetHwnd()) == this && GetHandle() == GetHwnd();
    return accept;
  }
};

// The child's window rectangle in its parent's client coordinates.
wxRect ChildRect(HWND child) {
  // MapWindowPoints takes the rectangle as two points, top-left and bottom-right, hence the count
  // of 2.
  RECT rect{};
  ::GetWindowRect(child, &rect);
  ::MapWindowPoints(HWND_DESKTOP, ::GetParent(child), reinterpret_cast<POINT*>(&rect), 2);
  return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

class wxWindowImplTest : public testing::WindowTest {};

TEST_F(wxWindowImplTest, CreationAttachesTheLayoutPartAndDestructionDetachesIt) {
  CHookedPanel panel;
  HWND window = panel.Create({.parent = host});
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(panel.attachedInHook);
  EXPECT_EQ(wxWindowImplBase::FromHandle(window), &panel);
  EXPECT_EQ(panel.GetParent(), static_cast<wxWindow*>(&host)) << "found through the property";
  EXPECT_FALSE(panel.IsTopLevel());
  EXPECT_TRUE(host.IsTopLevel());

  ::DestroyWindow(window);
  // The C++ object outlives its window here, so both handles and the parent must be cleared rather
  // than left pointing at a dead window.
  EXPECT_EQ(panel.GetHandle(), nullptr);
  EXPECT_EQ(panel.GetParent(), nullptr);
  EXPECT_EQ(panel.GetHwnd(), nullptr);
}

TEST_F(wxWindowImplTest, CreateHookReturningFalseFailsTheCreation) {
  CHookedPanel panel;
  panel.accept = false;
  EXPECT_EQ(panel.Create({.parent = host}), nullptr);
  EXPECT_EQ(panel.GetHwnd(), nullptr);
  EXPECT_EQ(panel.GetHandle(), nullptr);
}

TEST_F(wxWindowImplTest, SizersLayOutRealWindowsInTheClientArea) {
  // A vertical box in the 400 x 300 client area: a fixed panel of 30, two proportional ones
  // (1 and 3) sharing the remaining 270, and in a nested box a right-aligned panel.
  CPanel fixed, one, three, right;
  fixed.Create({.parent = host, .width = 10, .height = 30});
  one.Create({.parent = host, .width = 10, .height = 1});
  three.Create({.parent = host, .width = 10, .height = 1});
  right.Create({.parent = host, .width = 50, .height = 20});
  // Made with new because the host takes the sizer over and deletes it when another one is
  // installed.
  auto* box = new wxBoxSizer(VERTICAL);
  box->Add(&fixed, 0, EXPAND);
  box->Add(&one, 1, EXPAND);
  box->Add(&three, 3, EXPAND);
  box->Add(&right, 0, ALIGN_RIGHT | BORDER_RIGHT, 5);
  host.SetSizer(box);
  host.Layout();

  EXPECT_EQ(ChildRect(fixed), (wxRect{0, 0, 400, 30}));
  // 250 left after 30 + 20: 250 * 1 / 4 = 62 and 250 * 3 / 4 = 187.
  EXPECT_EQ(ChildRect(one), (wxRect{0, 30, 400, 62}));
  EXPECT_EQ(ChildRect(three), (wxRect{0, 92, 400, 187}));
  // x is 400 - 50 - 5 = 345 and y is 30 + 62 + 187 = 279. The shares add up to 249 of 250, so the
  // panel ends at 299 and the last pixel row stays free.
  EXPECT_EQ(ChildRect(right), (wxRect{345, 279, 50, 20}));
  EXPECT_EQ(right.GetPosition(), (wxPoint{345, 279}));

  // Hiding a window gives its space to the proportional ones.
  fixed.Show(false);
  host.Layout();
  // Without the fixed panel 300 - 20 = 280 is left, and 280 * 1 / 4 = 70.
  EXPECT_EQ(ChildRect(one), (wxRect{0, 0, 400, 70}));
}

TEST_F(wxWindowImplTest, MinimisingDoesNotLayOutAgainButRestoringDoes) {
  CPanel child;
  child.Create({.parent = host});
  auto* box = new wxBoxSizer(VERTICAL);
  box->Add(&child, 1, EXPAND);
  host.SetSizer(box);
  ::SendMessageW(host, WM_SIZE, SIZE_RESTORED, MAKELPARAM(400, 300));
  ASSERT_EQ(ChildRect(child), (wxRect{0, 0, 400, 300}));

  // A size that this layout would never give, so finding it unchanged after the minimise message
  // proves that no layout ran.
  child.SetSize(0, 0, 7, 7);
  ::SendMessageW(host, WM_SIZE, SIZE_MINIMIZED, 0);
  EXPECT_EQ(ChildRect(child), (wxRect{0, 0, 7, 7}));
  ::SendMessageW(host, WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(400, 300));
  EXPECT_EQ(ChildRect(child), (wxRect{0, 0, 400, 300}));
}

TEST_F(wxWindowImplTest, TrackSizeComesFromTheSetMinimumAndMaximum) {
  MINMAXINFO info{};
  // The prefilled limits differ from those set on the host, which shows that a component left at
  // -1 keeps the value already in the structure: the minimum becomes 320 x 2.
  info.ptMinTrackSize = {1, 2};
  info.ptMaxTrackSize = {3000, 4000};
  host.SetMinSize(320, -1);
  host.SetMaxSize(-1, 900);
  ::SendMessageW(host, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(info.ptMinTrackSize.x, 320);
  EXPECT_EQ(info.ptMinTrackSize.y, 2);
  EXPECT_EQ(info.ptMaxTrackSize.x, 3000);
  EXPECT_EQ(info.ptMaxTrackSize.y, 900);
}

TEST_F(wxWindowImplTest, SetSizerAndFitSizesTheFrameToItsContent) {
  CPanel child;
  child.Create({.parent = host, .width = 120, .height = 80});
  auto* box = new wxBoxSizer(VERTICAL);
  box->Add(&child, 0, BORDER_ALL, 10);
  host.SetSizerAndFit(box);
  // The child's 120 x 80 plus a border of 10 on each side.
  EXPECT_EQ(host.GetClientSize(), (wxSize{140, 100}));
  // The minimum applies to the whole window, so it is compared with the window size and not with
  // the client size.
  EXPECT_EQ(host.GetMinWidth(), host.GetSize().width);
}

}  // namespace
}  // namespace ostrel::ui
