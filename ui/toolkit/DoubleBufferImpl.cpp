/*
 * Paints through an off-screen bitmap so that the window never shows a half-drawn frame. The
 * message handler picks the area, PaintBuffered sets up the buffer, and the derived class's
 * DoPaint fills it. A true return means the message is finished and result holds its answer.
 */
#include "ui/toolkit/DoubleBufferImpl.h"

#include "ui/toolkit/Gdi.h"

namespace ostrel::ui {

bool CDoubleBufferImpl::ProcessDoubleBufferMessage(HWND window, UINT message, WPARAM wParam,
                                                   LPARAM lParam, LRESULT& result) {
  switch (message) {
    case WM_ERASEBKGND:
      result = 1;
      return true;
    case WM_PAINT: {
      CPaintDC dc(window);
      const RECT& rect = dc.PaintRect();
      if (rect.right > rect.left && rect.bottom > rect.top) PaintBuffered(dc, rect);
      result = 0;
      return true;
    }
    case WM_PRINTCLIENT: {
      RECT client{};
      ::GetClientRect(window, &client);
      if (client.right > 0 && client.bottom > 0) {
        PaintBuffered(reinterpret_cast<HDC>(wParam), client);
      }
      result = 0;
      return true;
    }
    default:
      return false;
  }
}

void CDoubleBufferImpl::PaintBuffered(HDC target, const RECT& rect) {
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  CMemoryDC buffer(target);
  CBitmap bitmap(::CreateCompatibleBitmap(target, width, height));
  if (buffer == nullptr || !bitmap) return;
  CSelectObject select(buffer, bitmap);
  ::SetViewportOrgEx(buffer, -rect.left, -rect.top, nullptr);
  ::SetBrushOrgEx(buffer, -rect.left, -rect.top, nullptr);
  DoPaint(buffer);
  ::SetViewportOrgEx(buffer, 0, 0, nullptr);
  ::BitBlt(target, rect.left, rect.top, width, height, buffer, 0, 0, SRCCOPY);
}

}  // namespace ostrel::ui
