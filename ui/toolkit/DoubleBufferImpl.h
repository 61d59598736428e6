// CDoubleBufferImpl: flicker-free painting. WM_ERASEBKGND is answered "done" and does
// nothing; WM_PAINT paints the update rectangle into a memory context (with a bitmap of that
// rectangle's size, origins shifted so that DoPaint works in client coordinates) and copies
// it to the screen in one block transfer; WM_PRINTCLIENT does the same for the whole client
// area into the given context.
#pragma once

#include <windows.h>

namespace ostrel::ui {

class CDoubleBufferImpl {
 public:
  virtual ~CDoubleBufferImpl() = default;

  // Paints the window's content (background step first) into dc, in client coordinates.
  virtual void DoPaint(HDC dc) = 0;

 protected:
  bool ProcessDoubleBufferMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                  LRESULT& result);
  // Paints the rectangle (client coordinates) of the window into target through a buffer.
  void PaintBuffered(HDC target, const RECT& rect);
};

}  // namespace ostrel::ui
