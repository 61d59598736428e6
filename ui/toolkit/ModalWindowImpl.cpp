/*
 * Blocks its caller in a nested message loop until WM_CLOSE posts the quit message that ends it.
 * The window is that loop's only filter, so IsDialogMessageW sees messages first and turns keys
 * into requests such as DM_GETDEFID and WM_COMMAND, which OnMessage answers from m_defaultId.
 * Closing only hides the window; DoModal destroys it once the loop is over, and the result stays
 * readable in the object.
 */
#include "ui/toolkit/ModalWindowImpl.h"

#include <commctrl.h>

namespace ostrel::ui {

int CModalWindowImpl::DoModal(HWND owner) {
  HWND window = GetHwnd();
  if (window == nullptr) return -1;
  m_running = true;
  // Remembers whether this call did the disabling, so an owner that was already disabled stays
  // disabled on the way out.
  const bool disabledOwner = owner != nullptr && ::IsWindowEnabled(owner);
  if (disabledOwner) ::EnableWindow(owner, FALSE);
  {
    CMessageLoop loop;  // suspends the thread's loop until this one is done
    loop.AddMessageFilter(this);
    CenterWindow(window, owner);
    ::ShowWindow(window, SW_SHOW);
    // The exit code is ignored because the result travels in m_modalResult.
    loop.Run();
  }
  // Enable the owner first so that it is activated again when this window goes.
  if (disabledOwner) ::EnableWindow(owner, TRUE);
  ::DestroyWindow(window);
  m_running = false;
  return m_modalResult;
}

bool CModalWindowImpl::PreTranslateMessage(MSG* message) {
  return GetHwnd() != nullptr && ::IsDialogMessageW(GetHwnd(), message);
}

bool CModalWindowImpl::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  switch (message) {
    case WM_CLOSE:
      if (!m_running) break;  // default processing destroys the window
      ::ShowWindow(GetHwnd(), SW_HIDE);
      ::PostQuitMessage(0);
      m_modalResult = 2;
      result = 0;
      return true;
    case WM_KEYDOWN:
      if (wParam == VK_ESCAPE) ::SendMessageW(GetHwnd(), WM_CLOSE, 0, 0);
      result = 0;
      return true;
    case WM_GETDLGCODE:
      result = DLGC_WANTALLKEYS;
      return true;
    case WM_COMMAND:
      // Menu commands and button clicks carry code 0, and so do the Enter and Escape commands from
      // IsDialogMessageW; other notification codes go to the base class.
      if (HIWORD(wParam) != 0) break;
      if (m_defaultId != 0 && LOWORD(wParam) == m_defaultId) {
        NMHDR header{};
        header.hwndFrom = ::GetDlgItem(GetHwnd(), m_defaultId);
        header.idFrom = static_cast<UINT_PTR>(m_defaultId);
        header.code = static_cast<UINT>(NM_CLICK);
        ::SendMessageW(GetHwnd(), WM_NOTIFY, static_cast<WPARAM>(m_defaultId),
                       reinterpret_cast<LPARAM>(&header));
        result = 0;
        return true;
      }
      if (LOWORD(wParam) == IDCANCEL) {
        ::SendMessageW(GetHwnd(), WM_CLOSE, 0, 0);
        result = 0;
        return true;
      }
      break;
    case DM_GETDEFID:
      // The ID goes into the low word and DC_HASDEFID into the high word; with ID 11, Enter comes
      // back as WM_COMMAND 11.
      result = m_defaultId != 0 ? MAKELRESULT(m_defaultId, DC_HASDEFID) : 0;
      return true;
    case DM_SETDEFID:
      m_defaultId = static_cast<int>(wParam);
      if (m_defaultId != 0) {
        if (HWND control = ::GetDlgItem(GetHwnd(), m_defaultId)) ::SetFocus(control);
      }
      result = 1;
      return true;
    default:
      break;
  }
  return CTopLevelImpl::OnMessage(message, wParam, lParam, result);
}

}  // namespace ostrel::ui
