/*
 * Reflects children's colour requests and ends the thread's message loop when an overlapped frame
 * is destroyed.
 */
#include "ui/toolkit/TopLevelImpl.h"

namespace ostrel::ui {

bool CTopLevelImpl::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  return ReflectColorMessage(message, wParam, lParam, result);
}

LRESULT CTopLevelImpl::OnBaseMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY && EndsMessageLoopOnDestroy()) {
    const LONG style = ::GetWindowLongW(GetHwnd(), GWL_STYLE);
    // WS_OVERLAPPED is zero, so such a frame is recognised by the absence of both other bits.
    if ((style & (WS_CHILD | WS_POPUP)) == 0) ::PostQuitMessage(1);
  }
  return DefaultProc(message, wParam, lParam);
}

}  // namespace ostrel::ui
