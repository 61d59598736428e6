/*
 * Fits the platform's group box into the toolkit: OnMessage keeps it at the bottom of the z-order
 * and answers its reflected colour request, while PaintContent has the platform draw it into the
 * paint buffer.
 */
#include "ui/toolkit/StaticBox.h"

#include "ui/toolkit/Messages.h"

namespace ostrel::ui {

void CStaticBox::SetTextColor(COLORREF color) {
  m_textColor = color;
  Invalidate();
}

bool CStaticBox::OnCreate(const CREATESTRUCTW&) {
  ::SetWindowPos(GetHwnd(), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  return true;
}

bool CStaticBox::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  if (message == WM_WINDOWPOSCHANGING) {
    auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
    // With both flags set the call neither moves nor sizes the box and passes unchanged. Otherwise
    // SWP_NOZORDER must be cleared, or hwndInsertAfter would be ignored.
    if ((pos->flags & (SWP_NOMOVE | SWP_NOSIZE)) != (SWP_NOMOVE | SWP_NOSIZE)) {
      pos->flags &= ~SWP_NOZORDER;
      pos->hwndInsertAfter = HWND_BOTTOM;
    }
    return false;
  }
  if (message == OCM_CTLCOLORSTATIC) {
    HDC dc = reinterpret_cast<HDC>(wParam);
    if (m_textColor != CLR_INVALID) ::SetTextColor(dc, m_textColor);
    ::SetBkMode(dc, TRANSPARENT);
    HBRUSH brush = GetBackgroundBrush();
    // ReflectColorMessage takes 0 for no answer, so a box without its own brush falls back to a
    // stock or system one.
    if (brush == nullptr) {
      brush = IsTransparent() ? static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH))
                              : ::GetSysColorBrush(COLOR_WINDOW);
    }
    result = reinterpret_cast<LRESULT>(brush);
    return true;
  }
  return CControl::OnMessage(message, wParam, lParam, result);
}

void CStaticBox::PaintContent(HDC dc) {
  // The platform draws the frame and the caption into our buffer.
  DefaultProc(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
}

}  // namespace ostrel::ui
