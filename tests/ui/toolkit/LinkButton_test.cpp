/*
 * Checks a CLinkButton as a composite: a parent window that holds a label and an icon picture, yet
 * has to look and behave like one control. The fixture builds it from a background picture, an
 * icon, a brush and a font in colours that can be told apart by exact pixel counts. Geometry is
 * read from the child windows, looks from the screen or from the label alone, and behaviour from
 * the notifications that reach the host under the button's own window and id.
 */
#include "ui/toolkit/LinkButton.h"

#include <commctrl.h>

#include "tests/ui/toolkit/ToolkitTestSupport.h"
#include "ui/toolkit/Messages.h"

namespace ostrel::ui {
namespace {

using testing::MakeBitmap;
using testing::MoveMouseTo;
using testing::Pixels;

constexpr int kClick = static_cast<int>(NM_CLICK);
constexpr COLORREF kPicture = RGB(230, 230, 250);
constexpr COLORREF kIcon = RGB(0, 128, 0);

// Gives the window's rectangle in the ancestor's client coordinates. The rectangle is handed over
// as two points, its top left and bottom right corners, and HWND_DESKTOP means that they start as
// screen coordinates.
wxRect RectIn(HWND window, HWND ancestor) {
  RECT rect{};
  ::GetWindowRect(window, &rect);
  ::MapWindowPoints(HWND_DESKTOP, ancestor, reinterpret_cast<POINT*>(&rect), 2);
  return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

class CLinkButtonTest : public testing::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    if (IsSkipped()) return;
    // The button picture: a light rectangle on black (black is left out).
    background.Reset(MakeBitmap(134, 34, RGB(0, 0, 0), kPicture));
    icon.Reset(MakeBitmap(16, 16, kIcon));
    crisp.Reset(::CreateFontW(-14, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0,
                              NONANTIALIASED_QUALITY, 0, L"Arial"));
    white.Reset(::CreateSolidBrush(RGB(255, 255, 255)));
    ASSERT_NE(button.Create({.parent = host, .text = L"Exit", .x = 30, .y = 40, .id = 3}), nullptr);
    button.SetBackgroundBrush(white);
    button.SetFont(crisp);
    button.SetTextColor(RGB(0, 0, 0));
    button.SetHoverColor(RGB(255, 255, 255));
    // Create was given no size; the 134 x 34 of this picture is what the tests expect the button
    // to take on.
    button.SetBackground(background, RGB(0, 0, 0));
    button.SetIcon(icon, RGB(0, 0, 0));
  }
  void TearDown() override { testing::ReleaseLeftButton(); }

  CBitmap background, icon;
  CFont crisp;
  CBrush white;
  CLinkButton button;
};

TEST_F(CLinkButtonTest, TheBackgroundPictureFixesTheSizeAndTheIconSitsAtTheLeft) {
  EXPECT_EQ(button.GetSize(), (wxSize{134, 34}));
  EXPECT_EQ(button.GetMinSize(), (wxSize{134, 34}));
  EXPECT_EQ(button.GetMaxWidth(), 134);
  EXPECT_EQ(button.GetMaxHeight(), 34);
  EXPECT_EQ(RectIn(button.GetLabel(), button), (wxRect{0, 0, 134, 34}));
  // The 16-pixel icon is centred in the height of 34: (34 - 16) / 2 = 9. The 15 is the spacing in
  // force until SetIconSpacing replaces it.
  EXPECT_EQ(RectIn(button.GetIconPicture(), button), (wxRect{15, 9, 16, 16}));
  button.SetIconSpacing(4);
  EXPECT_EQ(RectIn(button.GetIconPicture(), button), (wxRect{4, 9, 16, 16}));
  EXPECT_EQ(button.GetText(), L"Exit");
}

TEST_F(CLinkButtonTest, ShowsPictureIconAndTextOverItsBrush) {
  // Read from the screen because label and icon are child windows, which rendering the button
  // alone would not ask to paint.
  const Pixels screen = Pixels::FromScreen(button);
  EXPECT_EQ(screen.At(0, 0), RGB(255, 255, 255)) << "black of the picture is left out";
  // The light middle of the picture covers x 33 to 99 and y 8 to 24, so (36, 10) is just inside
  // it.
  EXPECT_EQ(screen.At(36, 10), kPicture);
  EXPECT_EQ(screen.Count({15, 9, 31, 25}, kIcon), 16 * 16) << "the icon is not covered";
  // The picture's own black is left out, so any black found here comes from the text.
  EXPECT_GT(screen.Count({40, 0, 134, 34}, RGB(0, 0, 0)), 20) << "the text";
}

TEST_F(CLinkButtonTest, ClicksOnTheIconReachTheLink) {
  // (20, 17) is inside the icon, which spans x 15 to 30 and y 9 to 24.
  MoveMouseTo(button, 20, 17);
  testing::PressLeftButton();
  testing::ReleaseLeftButton();
  EXPECT_EQ(CountNotifications(kClick, button), 1);
}

TEST_F(CLinkButtonTest, DisablingTheButtonGreysItsText) {
  const RECT text{40, 0, 134, 34};
  const COLORREF grey = button.GetLabel().GetDisabledColor();
  // Counted while still enabled, as the number of grey pixels to expect afterwards.
  const int black = Pixels::Render(button.GetLabel()).Count(text, RGB(0, 0, 0));
  ASSERT_GT(black, 20);
  ::EnableWindow(button, FALSE);
  // Windows does not mark children as disabled along with their parent, so the button has to pass
  // the change on to its label.
  EXPECT_FALSE(::IsWindowEnabled(button.GetLabel()));
  const Pixels disabled = Pixels::Render(button.GetLabel());
  EXPECT_EQ(disabled.Count(text, RGB(0, 0, 0)), 0);
  EXPECT_EQ(disabled.Count(text, grey), black);
}

TEST_F(CLinkButtonTest, NotifiesFromItsOwnWindowAndId) {
  MoveMouseTo(host, 300, 250);
  MoveMouseTo(button, 60, 15);
  ASSERT_TRUE(testing::PumpUntil([&] { return CountNotifications(LN_MOUSEENTER, button) == 1; }));
  EXPECT_EQ(button.GetLabel().GetTextColor(), RGB(255, 255, 255)) << "hover colour";
  testing::PressLeftButton();
  testing::ReleaseLeftButton();
  EXPECT_EQ(CountNotifications(kClick, button), 1);
  MoveMouseTo(host, 300, 250);
  ASSERT_TRUE(testing::PumpUntil([&] { return CountNotifications(LN_MOUSELEAVE, button) == 1; }));
  for (const auto& n : host.notifications) {
    EXPECT_EQ(n.from, button.GetHwnd());
    EXPECT_EQ(n.id, 3u);
  }
}

TEST_F(CLinkButtonTest, ItsTextStaysRightOfTheIcon) {
  button.SetText(L"Reset Values");
  const Pixels label = Pixels::Render(button.GetLabel());
  // 31 is the icon's right edge, 15 + 16.
  EXPECT_GT(label.Count({31, 0, 134, 34}, RGB(0, 0, 0)), 20);
  EXPECT_EQ(label.Count({0, 0, 31, 34}, RGB(0, 0, 0)), 0) << "no text under the icon";
}

TEST_F(CLinkButtonTest, AFocusableButtonIsATabStopThatSpaceAndEnterPress) {
  EXPECT_EQ(::GetWindowLongW(button, GWL_STYLE) & WS_TABSTOP, 0);
  button.SetFocusable(true);
  EXPECT_NE(::GetWindowLongW(button, GWL_STYLE) & WS_TABSTOP, 0);
  ::SetFocus(button);
  EXPECT_TRUE(button.HasFocus());
  // Enter goes to the button, not to a dialog's default button.
  MSG enter{button, WM_KEYDOWN, VK_RETURN, 0};
  EXPECT_NE(::SendMessageW(button, WM_GETDLGCODE, VK_RETURN, reinterpret_cast<LPARAM>(&enter)) &
                DLGC_WANTMESSAGE,
            0);
  ::SendMessageW(button, WM_KEYDOWN, VK_SPACE, 0);
  ::SendMessageW(button, WM_KEYDOWN, VK_SPACE, 1 << 30);  // auto-repeat presses nothing
  ::SendMessageW(button, WM_KEYDOWN, VK_RETURN, 0);
  ::SendMessageW(button, WM_KEYDOWN, 'A', 0);
  // One click for the first Space and one for Enter. Bit 30 of lParam says that the key was
  // already down, and 'A' is not a key that presses.
  EXPECT_EQ(CountNotifications(kClick, button), 2);
}

}  // namespace
}  // namespace ostrel::ui
