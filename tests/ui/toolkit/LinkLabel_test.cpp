/*
 * Follows a CLinkLabel from mouse input to its outcome: hover colour and cursor, then either an
 * NM_CLICK to the host or a call to the opener, depending on whether a target is set. The fixture
 * swaps the opener for one that records targets, so no test starts a browser, and puts the earlier
 * one back in TearDown. Because the link lies in a band inside the host, each recorded
 * notification also shows that the band passes it on.
 */
#include "ui/toolkit/LinkLabel.h"

#include <commctrl.h>

#include <string>
#include <vector>

#include "tests/ui/toolkit/ToolkitTestSupport.h"
#include "ui/toolkit/Messages.h"
#include "ui/toolkit/Panel.h"

namespace ostrel::ui {
namespace {

using testing::MoveMouseTo;
using testing::PressLeftButton;
using testing::PumpUntil;
using testing::ReleaseLeftButton;

constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 128, 0);
constexpr int kClick = static_cast<int>(NM_CLICK);

class CLinkLabelTest : public testing::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    if (IsSkipped()) return;
    // The link sits in a band: its notifications reach the host through the band.
    ASSERT_NE(band.Create({.parent = host, .x = 10, .y = 10, .width = 300, .height = 100}),
              nullptr);
    ASSERT_NE(link.Create({.parent = band,
                           .text = L"Find out more",
                           .x = 10,
                           .y = 10,
                           .width = 150,
                           .height = 30,
                           .id = 7}),
              nullptr);
    link.SetTextColor(kBlue);
    link.SetHoverColor(kRed);
    // The opener is set on the class, not on this link, and the lambda captures the fixture. It
    // must therefore be replaced before the fixture is destroyed.
    previous = CLinkLabel::SetOpenerForTesting([this](HWND, const std::wstring& target) {
      opened.push_back(target);
      return true;
    });
  }
  void TearDown() override {
    CLinkLabel::SetOpenerForTesting(previous);
    ReleaseLeftButton();
  }

  // The total has to equal times exactly. If more notifications have come than expected, the wait
  // runs into its timeout and returns false.
  bool Entered(int times) {
    return PumpUntil([&] { return CountNotifications(LN_MOUSEENTER, link) == times; });
  }
  bool Left(int times) {
    return PumpUntil([&] { return CountNotifications(LN_MOUSELEAVE, link) == times; });
  }
  // Press at one point of the link, release at another (client coordinates of the link).
  void PressAndRelease(POINT press, POINT release) {
    MoveMouseTo(link, press.x, press.y);
    PressLeftButton();
    MoveMouseTo(link, release.x, release.y);
    ReleaseLeftButton();
    testing::PumpMessages();
  }

  CPanel band;
  CLinkLabel link;
  std::vector<std::wstring> opened;
  CLinkLabel::Opener previous;
};

TEST_F(CLinkLabelTest, HoverChangesTheColourAndNotifiesOncePerEntry) {
  for (const bool hand : {true, false}) {
    SCOPED_TRACE(hand ? "hand cursor" : "no hand cursor");
    // Both rounds use the same host, so the second would otherwise start with the first one's
    // counts.
    host.notifications.clear();
    link.SetHandCursor(hand);
    // Leave the link first; without a real entry there would be no notification to wait for.
    MoveMouseTo(host, 300, 250);
    MoveMouseTo(link, 10, 10);
    ASSERT_TRUE(Entered(1));
    EXPECT_EQ(link.GetTextColor(), kRed);
    EXPECT_NE(link.GetState() & CLinkLabel::kHot, 0);
    EXPECT_EQ(::GetCursor() == ::LoadCursorW(nullptr, IDC_HAND), hand);

    // Moves within the link must not count as further entries.
    MoveMouseTo(link, 40, 15);
    MoveMouseTo(link, 60, 12);
    EXPECT_EQ(CountNotifications(LN_MOUSEENTER, link), 1);

    link.SetTextColor(kGreen);  // while hot: taken up on leaving
    EXPECT_EQ(link.GetTextColor(), kRed);

    MoveMouseTo(host, 300, 250);
    ASSERT_TRUE(Left(1));
    EXPECT_EQ(link.GetTextColor(), kGreen);
    // The link is no longer hot, so this takes effect at once and restores the starting colour for
    // the next round.
    link.SetTextColor(kBlue);
    EXPECT_EQ(link.GetState() & CLinkLabel::kHot, 0);
    EXPECT_EQ(CountNotifications(LN_MOUSEENTER, link), 1);
  }
}

TEST_F(CLinkLabelTest, ClickWithoutTargetSendsNmClickWithItsId) {
  PressAndRelease({10, 10}, {12, 12});
  ASSERT_EQ(CountNotifications(kClick, link), 1);
  for (const auto& n : host.notifications) {
    // The host's list also holds the hover notifications caused by moving onto the link.
    if (n.code == kClick) {
      EXPECT_EQ(n.id, 7u);
    }
  }
  EXPECT_TRUE(opened.empty());
}

TEST_F(CLinkLabelTest, ClickWithTargetOpensItAndSendsNoClick) {
  link.SetTarget(L"https://example.invalid/help#Application");
  PressAndRelease({10, 10}, {12, 12});
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], L"https://example.invalid/help#Application");
  EXPECT_EQ(CountNotifications(kClick, link), 0);
}

TEST_F(CLinkLabelTest, ReleasingOutsideAfterPressingInsideDoesNothing) {
  for (const wchar_t* target : {L"", L"https://example.invalid/"}) {
    SCOPED_TRACE(*target ? "with target" : "without target");
    link.SetTarget(target);
    // The link is 150 x 30, so (200, 100) is outside it. In the band that point is (210, 110),
    // below its height of 100, and in the host it is (220, 120): the button comes up over the host
    // itself.
    PressAndRelease({10, 10}, {200, 100});
    EXPECT_EQ(CountNotifications(kClick, link), 0);
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(link.GetState() & CLinkLabel::kPressed, 0);
    // A capture left behind would keep sending the mouse to the link after the button is up.
    EXPECT_EQ(::GetCapture(), nullptr);
  }
}

TEST_F(CLinkLabelTest, ToolTipShowsWhileTheMouseRestsOnTheLink) {
  ASSERT_NE(link.GetToolTip(), nullptr);
  ASSERT_TRUE(link.AddToolTip(L"Click to find out more"));
  wchar_t text[64] = {};
  TTTOOLINFOW tool{};
  // The V2 size leaves out the structure's last field, which common controls before version 6 do
  // not accept.
  tool.cbSize = TTTOOLINFOW_V2_SIZE;
  tool.hwnd = link;
  // A tool is found by its hwnd and uId together, so both must match what the link registered: its
  // own handle in each.
  tool.uId = reinterpret_cast<UINT_PTR>(link.GetHwnd());
  tool.lpszText = text;
  ::SendMessageW(link.GetToolTip(), TTM_GETTEXTW, 64, reinterpret_cast<LPARAM>(&tool));
  EXPECT_STREQ(text, L"Click to find out more");

  MoveMouseTo(host, 300, 250);
  MoveMouseTo(link, 10, 10);
  MoveMouseTo(link, 12, 11);
  // A tooltip appears only after the mouse has rested for a while, hence the longer timeout.
  EXPECT_TRUE(PumpUntil([&] { return ::IsWindowVisible(link.GetToolTip()) != FALSE; }, 5000));
}

// Calls the default opener directly, without a window. Local paths, file addresses, commands,
// scripts and a bare scheme with nothing behind it must all be turned down with false.
TEST(CLinkLabel, DefaultOpenerOnlyHandsOnWebAddresses) {
  for (const wchar_t* target : {L"", L"C:\\Windows\\notepad.exe", L"file:///C:/boot.ini",
                                L"cmd /c exit", L"javascript:alert(1)", L"http:"}) {
    SCOPED_TRACE(::testing::PrintToString(std::wstring(target)));
    EXPECT_FALSE(CLinkLabel::OpenInBrowser(nullptr, target));
  }
}

}  // namespace
}  // namespace ostrel::ui
