/*
 * Supplies the window, mouse and pixel tools that the toolkit tests share. One host window serves
 * all WindowTest tests; it records each WM_NOTIFY it gets, and SetUp puts it back to a known
 * state. Mouse helpers inject system input and then pump messages, so that handlers have run
 * before a test looks at the result. Drawing goes into a 32-bit bitmap whose pixels are copied out
 * for comparison. InitialiseToolkitForTests has to come before windows are created.
 */
#include "tests/ui/toolkit/ToolkitTestSupport.h"

#include <commctrl.h>
#include <objbase.h>

namespace ostrel::ui::testing {

// Width and height are those of the client area, so the frame is added first. Returns false if the
// window cannot be created, which callers turn into a skipped test.
bool CHostWindow::CreateAt(int x, int y, int width, int height) {
  RECT rect{0, 0, width, height};
  const DWORD style = WS_POPUP | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
  ::AdjustWindowRectEx(&rect, style, FALSE, WS_EX_TOOLWINDOW);
  if (Create({.style = style,
              .exStyle = WS_EX_TOOLWINDOW,
              .x = x,
              .y = y,
              .width = rect.right - rect.left,
              .height = rect.bottom - rect.top}) == nullptr) {
    return false;
  }
  ::ShowWindow(GetHwnd(), SW_SHOW);
  ::SetForegroundWindow(GetHwnd());
  ::UpdateWindow(GetHwnd());
  PumpMessages();
  return true;
}

bool CHostWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  if (message == WM_NOTIFY) {
    const auto& header = *reinterpret_cast<const NMHDR*>(lParam);
    // The fields are copied because the sender's structure need not outlive the message. Recording
    // comes before the callback, which can thus already find this entry in the list.
    notifications.push_back({header.hwndFrom, header.idFrom, static_cast<int>(header.code)});
    if (onNotify) onNotify(header);
    result = 0;
    return true;
  }
  return CTopLevelImpl::OnMessage(message, wParam, lParam, result);
}

namespace {

// At 32 bits a pixel rows need no padding, so pixel (x, y) is bits[y * width + x]. The caller owns
// the bitmap, and the bits are valid only as long as it exists. On failure both the result and
// *bits are null.
HBITMAP MakeDib(HDC dc, int width, int height, std::uint32_t** bits) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* data = nullptr;
  HBITMAP bitmap = ::CreateDIBSection(dc, &info, DIB_RGB_COLORS, &data, nullptr, 0);
  *bits = static_cast<std::uint32_t*>(data);
  return bitmap;
}

// A COLORREF keeps red in its lowest byte, the bitmap keeps blue there. RGB(230, 230, 250) is
// 0xFAE6E6 as a COLORREF and becomes 0xE6E6FA.
std::uint32_t ToPixel(COLORREF color) {
  return (GetRValue(color) << 16) | (GetGValue(color) << 8) | GetBValue(color);
}

}  // namespace

Pixels Pixels::Draw(int width, int height, const std::function<void(HDC)>& draw) {
  Pixels pixels;
  CClientDC screen(nullptr);
  CMemoryDC dc(screen);
  std::uint32_t* bits = nullptr;
  CBitmap bitmap(MakeDib(dc, width, height, &bits));
  // Without a bitmap the result stays empty, and At then gives CLR_INVALID for any point.
  if (!bitmap) return pixels;
  {
    // GDI may batch its calls, so they are flushed before the bits are read directly below.
    CSelectObject select(dc, bitmap);
    draw(dc);
    ::GdiFlush();
  }
  pixels.m_width = width;
  pixels.m_height = height;
  pixels.m_bits.assign(bits, bits + static_cast<std::size_t>(width) * height);
  // The top byte carries no colour and may differ between drawing calls; clearing it lets two
  // pictures be compared.
  for (auto& pixel : pixels.m_bits)
    pixel &= 0xFFFFFF;
  return pixels;
}

// Asks the window to paint into the bitmap, so it works even when the window is covered. Children
// are not asked, as PRF_CHILDREN is not passed.
Pixels Pixels::Render(HWND window) {
  RECT client{};
  ::GetClientRect(window, &client);
  return Draw(client.right, client.bottom, [window](HDC dc) {
    ::SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
  });
}

// Repaints the window with all its children and copies what is then displayed, so overlap between
// children shows in the result.
Pixels Pixels::FromScreen(HWND window) {
  ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  PumpMessages();
  RECT client{};
  ::GetClientRect(window, &client);
  CClientDC source(window);
  return Draw(client.right, client.bottom, [&](HDC dc) {
    ::BitBlt(dc, 0, 0, client.right, client.bottom, source, 0, 0, SRCCOPY);
  });
}

COLORREF Pixels::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= m_width || y >= m_height) return CLR_INVALID;
  const std::uint32_t pixel = m_bits[static_cast<std::size_t>(y) * m_width + x];
  return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
}

// Points outside the picture read as CLR_INVALID and match no RGB colour, so a rectangle may reach
// past the edges.
int Pixels::Count(const RECT& rect, COLORREF color) const {
  int count = 0;
  for (int y = rect.top; y < rect.bottom; ++y) {
    for (int x = rect.left; x < rect.right; ++x)
      count += At(x, y) == color ? 1 : 0;
  }
  return count;
}

HBITMAP MakeRowsBitmap(int width, int height, const std::function<COLORREF(int)>& rowColor) {
  CClientDC screen(nullptr);
  std::uint32_t* bits = nullptr;
  HBITMAP bitmap = MakeDib(screen, width, height, &bits);
  if (bitmap == nullptr) return nullptr;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x)
      bits[y * width + x] = ToPixel(rowColor(y));
  }
  return bitmap;
}

// With a middle colour, the central half of each side gets it, in whole-number division: 134 x 34
// gives x 33 to 99 and y 8 to 24. The caller owns the bitmap.
HBITMAP MakeBitmap(int width, int height, COLORREF color, COLORREF middle) {
  CClientDC screen(nullptr);
  std::uint32_t* bits = nullptr;
  HBITMAP bitmap = MakeDib(screen, width, height, &bits);
  if (bitmap == nullptr) return nullptr;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const bool inMiddle = middle != CLR_INVALID && x >= width / 4 && x < width * 3 / 4 &&
                            y >= height / 4 && y < height * 3 / 4;
      bits[y * width + x] = ToPixel(inMiddle ? middle : color);
    }
  }
  return bitmap;
}

void PumpMessages() {
  MSG message{};
  while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
}

// The condition is checked before the time, so it is tried at least once even with a timeout of 0.
// The unsigned subtraction stays right when the tick count wraps. Waiting ends on new input or
// after 10 ms, so conditions that depend on time alone are looked at again too.
bool PumpUntil(const std::function<bool()>& condition, int timeoutMs) {
  const DWORD start = ::GetTickCount();
  for (;;) {
    PumpMessages();
    if (condition()) return true;
    if (static_cast<int>(::GetTickCount() - start) > timeoutMs) return false;
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
}

void MoveMouseTo(HWND window, int clientX, int clientY) {
  POINT point{clientX, clientY};
  ::ClientToScreen(window, &point);
  ::SetCursorPos(point.x, point.y);
  // A real move event as well, so that the window under the cursor hears of it.
  INPUT input{};
  input.type = INPUT_MOUSE;
  // Absolute input runs from 0 to 65535 across the primary screen: on one 1920 wide, x = 100
  // becomes 6553500 / 1919 = 3415.
  input.mi.dx = (point.x * 65535) / (::GetSystemMetrics(SM_CXSCREEN) - 1);
  input.mi.dy = (point.y * 65535) / (::GetSystemMetrics(SM_CYSCREEN) - 1);
  input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  ::SendInput(1, &input, sizeof(input));
  // The condition is never true, so this simply pumps messages for about 100 ms.
  PumpUntil([] { return false; }, 100);
}

namespace {

// The button acts wherever the cursor is, so MoveMouseTo has to come first.
void SendButton(DWORD flags) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dwFlags = flags;
  ::SendInput(1, &input, sizeof(input));
  PumpUntil([] { return false; }, 100);
}

}  // namespace

void PressLeftButton() {
  SendButton(MOUSEEVENTF_LEFTDOWN);
}
void ReleaseLeftButton() {
  SendButton(MOUSEEVENTF_LEFTUP);
}

CHostWindow& WindowTest::SharedHost() {
  static CHostWindow* host = new CHostWindow;  // left alive until the process ends
  return *host;
}

void WindowTest::SetUp() {
  InitialiseToolkitForTests();
  // Creation is tried only while the host has no window. The skip leaves just this function, so a
  // derived SetUp must ask IsSkipped itself.
  if (host.GetHwnd() == nullptr && !host.CreateAt(100, 100, 400, 300)) {
    GTEST_SKIP() << "no display for windows";
  }
  // Tests share the host, so whatever an earlier one may have changed is reset here.
  host.notifications.clear();
  host.onNotify = nullptr;
  host.SetSizer(nullptr);
  host.SetMinSize(-1, -1);
  host.SetMaxSize(-1, -1);
  host.SetBackgroundBrush(nullptr);
  ::SetWindowPos(host, nullptr, 100, 100, 400, 300, SWP_NOZORDER | SWP_NOACTIVATE);
  PumpMessages();
}

void InitialiseToolkitForTests() {
  // The static's initialiser runs once, on the first call; COM is set up for the thread that makes
  // it.
  static const bool done = [] {
    ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // ICC_BAR_CLASSES includes the tooltip class.
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_BAR_CLASSES | ICC_WIN95_CLASSES};
    ::InitCommonControlsEx(&controls);
    return true;
  }();
  (void)done;
}

}  // namespace ostrel::ui::testing
