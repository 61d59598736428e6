/*
 * Drives the real About dialog with window messages and reads the outcome back from its windows.
 * The dialog is created on a plain owner window, and where input matters it is posted before
 * DoModal, whose loop then handles it and returns once the dialog has closed. Link addresses are
 * caught by a replaced opener, so a click starts no browser.
 */
#include "ui/app/AboutDlg.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "ui/toolkit/LinkLabel.h"
#include "ui/toolkit/MessageLoop.h"

namespace ostrel::app {
namespace {

constexpr const wchar_t* kAddress = L"https://ostrel.example.com/VantryEdition/?affId=test";

// A plain top-level window standing in for the main window.
class OwnerWindow {
 public:
  // STATIC is a system window class, so nothing has to be registered. Without WS_VISIBLE the owner
  // stays off the screen.
  OwnerWindow() {
    window_ = ::CreateWindowExW(0, L"STATIC", L"owner", WS_OVERLAPPEDWINDOW, 0, 0, 600, 400,
                                nullptr, nullptr, nullptr, nullptr);
  }
  // Windows destroys owned windows along with their owner. The tests declare the owner before the
  // dialog, so the dialog object is destroyed first.
  ~OwnerWindow() { ::DestroyWindow(window_); }
  HWND Get() const { return window_; }

 private:
  HWND window_;
};

// Records the addresses links open instead of starting a browser.
class OpenedAddresses {
 public:
  // The opener holds a pointer to this object, so it must not outlive it; the destructor puts the
  // previous opener back.
  OpenedAddresses() {
    previous_ = ui::CLinkLabel::SetOpenerForTesting([this](HWND, const std::wstring& target) {
      opened.push_back(target);
      return true;
    });
  }
  ~OpenedAddresses() { ui::CLinkLabel::SetOpenerForTesting(previous_); }
  std::vector<std::wstring> opened;

 private:
  ui::CLinkLabel::Opener previous_;
};

// Carries the wanted text into the enumeration callback and the match out of it; found stays null
// when nothing matches.
struct TextSearch {
  std::wstring text;
  HWND found = nullptr;
};

// Returning FALSE stops the enumeration at the first match. The buffer holds 255 characters and
// the terminator, so a longer text is cut and cannot match.
BOOL CALLBACK MatchText(HWND child, LPARAM data) {
  auto* search = reinterpret_cast<TextSearch*>(data);
  wchar_t buffer[256] = {};
  ::GetWindowTextW(child, buffer, 256);
  if (search->text != buffer) return TRUE;
  search->found = child;
  return FALSE;
}

// The window's descendant with the given text, or null.
HWND FindChildWithText(HWND parent, const std::wstring& text) {
  TextSearch search{text};
  ::EnumChildWindows(parent, MatchText, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// Posts the press and release instead of sending them, so nothing happens until a message loop
// runs. The point (2, 2) is in the control's client coordinates.
void Click(HWND control) {
  ::PostMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
  ::PostMessageW(control, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
}

TEST(CAboutDlg, EnterAndEscapeCloseItAndReenableTheOwner) {
  struct Case {
    const char* name;
    WPARAM key;
  };
  const Case cases[] = {{"Enter clicks Close, the default control", VK_RETURN},
                        {"Escape", VK_ESCAPE}};
  ui::CMessageLoop programLoop;
  OwnerWindow owner;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CAboutDlg about(kAddress);
    ASSERT_NE(about.Create({.parent = owner.Get()}), nullptr);
    // Create has already put the focus on Close, before the modal loop starts, so the key is
    // posted to the button and not to the dialog.
    EXPECT_EQ(::GetFocus(), ::GetDlgItem(about, CAboutDlg::kCloseButton));
    // Queued now, handled by the modal loop's dialog-message processing.
    ::PostMessageW(::GetDlgItem(about, CAboutDlg::kCloseButton), WM_KEYDOWN, c.key, 0);
    // Both keys must end the loop with the same result, and the window must be gone by the time
    // DoModal returns.
    EXPECT_EQ(about.DoModal(owner.Get()), 2);
    EXPECT_EQ(about.GetHwnd(), nullptr);
    EXPECT_TRUE(::IsWindowEnabled(owner.Get()));
  }
}

TEST(CAboutDlg, IsAFixedSizeOwnedWindowWithItsTexts) {
  OwnerWindow owner;
  CAboutDlg about(kAddress);
  ASSERT_NE(about.Create({.parent = owner.Get()}), nullptr);
  const LONG style = ::GetWindowLongW(about, GWL_STYLE);
  EXPECT_EQ(style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX), 0);
  // An owned window without WS_EX_APPWINDOW gets no taskbar button of its own.
  EXPECT_EQ(::GetWindowLongW(about, GWL_EXSTYLE) & WS_EX_APPWINDOW, 0);
  EXPECT_EQ(::GetWindow(about, GW_OWNER), owner.Get());

  wchar_t title[128] = {};
  ::GetWindowTextW(about, title, 128);
  EXPECT_STREQ(title, L"About Ostrel Vantry Edition v2.1");
  for (const wchar_t* text :
       {L"Vantry Edition", L"Version 2.1 (Build 554)", L"Ostrel", L"Ostrel Website", L"Close"})
    EXPECT_NE(FindChildWithText(about, text), nullptr) << "missing text";

  // The window is fitted to its layout: its minimum size is its size.
  RECT rect{};
  ::GetWindowRect(about, &rect);
  // The minimum size is compared with the outer window rectangle, so it includes the frame and
  // title bar.
  EXPECT_EQ(about.GetMinWidth(), rect.right - rect.left);
  EXPECT_EQ(about.GetMinHeight(), rect.bottom - rect.top);
}

TEST(CAboutDlg, PictureAndWebsiteOpenTheAffiliateAddressAndKeepTheWindowOpen) {
  OpenedAddresses addresses;
  ui::CMessageLoop programLoop;
  OwnerWindow owner;
  CAboutDlg about(kAddress);
  ASSERT_NE(about.Create({.parent = owner.Get()}), nullptr);

  HWND website = FindChildWithText(about, L"Ostrel Website");
  ASSERT_NE(website, nullptr);
  // The find-out-more link is the picture's only child and covers it.
  HWND picture = ::GetWindow(about, GW_CHILD);
  HWND findOutMore = ::GetWindow(picture, GW_CHILD);
  ASSERT_NE(findOutMore, nullptr);
  RECT pictureRect{}, linkRect{};
  ::GetClientRect(picture, &pictureRect);
  ::GetClientRect(findOutMore, &linkRect);
  // Client rectangles start at (0, 0), so right and bottom are the width and height: the picture
  // is 200 by 51, and the link must match it to cover it.
  EXPECT_EQ(pictureRect.right, 200);
  EXPECT_EQ(pictureRect.bottom, 51);
  EXPECT_EQ(linkRect.right, pictureRect.right);
  EXPECT_EQ(linkRect.bottom, pictureRect.bottom);

  // Posted messages keep their order, so both clicks are handled before Escape. Had the first
  // click closed the dialog, the second address would be missing from the list.
  Click(findOutMore);
  Click(website);
  // The clicks are handled by the modal loop; then the window is closed.
  ::PostMessageW(about, WM_KEYDOWN, VK_ESCAPE, 0);
  about.DoModal(owner.Get());
  EXPECT_EQ(addresses.opened, (std::vector<std::wstring>{kAddress, kAddress}));
}

}  // namespace
}  // namespace ostrel::app
