/*
 * Sends each message through a chain of stages that ends at the first one returning true, with
 * OnBaseMessage as the last resort. Painting and colour reflection are the shared services the
 * stages and derived classes build on.
 */
#include "ui/toolkit/ToolkitWindow.h"

#include "ui/toolkit/Messages.h"

namespace ostrel::ui {

void CToolkitWindow::DoPaint(HDC dc) {
  DrawBackground(GetHwnd(), dc);
  PaintContent(dc);
}

LRESULT CToolkitWindow::OnBaseMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return DefaultProc(message, wParam, lParam);
}

bool CToolkitWindow::ReflectColorMessage(UINT message, WPARAM wParam, LPARAM lParam,
                                         LRESULT& result) {
  // The WM_CTLCOLOR messages are numbered consecutively, from 0x0132 for message boxes to 0x0138
  // for static text, so one range test covers them.
  if (message < WM_CTLCOLORMSGBOX || message > WM_CTLCOLORSTATIC || lParam == 0) return false;
  HWND child = reinterpret_cast<HWND>(lParam);
  // Only our own windows know the reflected messages.
  if (child == GetHwnd() || wxWindowImplBase::FromHandle(child) == nullptr) return false;
  const LRESULT answer = ::SendMessageW(child, OCM_BASE + message, wParam, lParam);
  // Without a brush from the child the message counts as unhandled and result keeps its value.
  if (answer == 0) return false;
  result = answer;
  return true;
}

RECT CToolkitWindow::GetClientRect() const {
  RECT rect{};
  if (GetHwnd() != nullptr) ::GetClientRect(GetHwnd(), &rect);
  return rect;
}

LRESULT CToolkitWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  // A stage may act on a message and still return false, as the transparent part does for WM_MOVE;
  // result counts only after true.
  if (OnMessage(message, wParam, lParam, result)) return result;
  if (ProcessLayoutMessage(GetHwnd(), message, wParam, lParam, result)) return result;
  if (ProcessDoubleBufferMessage(GetHwnd(), message, wParam, lParam, result)) return result;
  if (ProcessTransparentMessage(GetHwnd(), message, wParam, lParam, result)) return result;
  return OnBaseMessage(message, wParam, lParam);
}

}  // namespace ostrel::ui
