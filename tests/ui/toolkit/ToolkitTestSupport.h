// Helpers of the window tests: a host window that records notifications, rendering a window
// through WM_PRINTCLIENT into pixels, pumping messages, real mouse input, bitmaps.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "ui/toolkit/Gdi.h"
#include "ui/toolkit/TopLevelImpl.h"

namespace ostrel::ui::testing {

struct Notification {
  HWND from;
  UINT_PTR id;
  int code;
};

// A borderless pop-up frame at a fixed place of the screen; records every WM_NOTIFY.
class CHostWindow : public CTopLevelImpl {
 public:
  // Creates and shows the window at (x, y) with the client size; false when there is no
  // display.
  bool CreateAt(int x, int y, int width, int height);
  std::vector<Notification> notifications;
  // Called for the codes received (after recording).
  std::function<void(const NMHDR&)> onNotify;

 protected:
  WindowClassInfo GetWindowClassInfo() const override { return {L"Ostrel.Test.Host"}; }
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
};

// Pixels of a window's client area rendered through WM_PRINTCLIENT (32 bits per pixel).
class Pixels {
 public:
  static Pixels Render(HWND window);
  // What the window shows on the screen now (its client area, after pending paints).
  static Pixels FromScreen(HWND window);
  // A rendering of the given size made by the function.
  static Pixels Draw(int width, int height, const std::function<void(HDC)>& draw);
  int Width() const { return m_width; }
  int Height() const { return m_height; }
  COLORREF At(int x, int y) const;
  // How many pixels of the rectangle have the colour.
  int Count(const RECT& rect, COLORREF color) const;
  bool operator==(const Pixels& other) const {
    return m_width == other.m_width && m_height == other.m_height && m_bits == other.m_bits;
  }

 private:
  int m_width = 0;
  int m_height = 0;
  std::vector<std::uint32_t> m_bits;
};

// A bitmap filled with the colour; with a second colour, a square of that colour in its
// middle (half the size).
HBITMAP MakeBitmap(int width, int height, COLORREF color, COLORREF middle = CLR_INVALID);
// A bitmap whose row y has the colour rowColor(y).
HBITMAP MakeRowsBitmap(int width, int height, const std::function<COLORREF(int)>& rowColor);

// Dispatches the pending messages of the thread.
void PumpMessages();
// Pumps messages until the condition holds or the time runs out; returns the condition.
bool PumpUntil(const std::function<bool()>& condition, int timeoutMs = 3000);

// Real mouse input (it goes to whatever window is under the cursor).
void MoveMouseTo(HWND window, int clientX, int clientY);
void PressLeftButton();
void ReleaseLeftButton();

// COM and the common controls, once per process.
void InitialiseToolkitForTests();

}  // namespace ostrel::ui::testing

namespace ostrel::ui::testing {

// A test with a shown host window at (100, 100), client area 400 x 300, shared by the tests
// of the process and never destroyed (Wine takes seconds to hide a top-level window when no
// window manager runs). Each test starts with it empty: no sizer, no size limits, no recorded
// notifications; the children a test creates go with the test's objects. Skips without a
// display.
class WindowTest : public ::testing::Test {
 protected:
  WindowTest() : host(SharedHost()) {}
  void SetUp() override;
  int CountNotifications(int code, HWND from) const {
    int count = 0;
    for (const Notification& n : host.notifications)
      count += n.code == code && n.from == from;
    return count;
  }

  static CHostWindow& SharedHost();
  CHostWindow& host;
};

}  // namespace ostrel::ui::testing
