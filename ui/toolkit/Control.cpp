#include "ui/toolkit/Control.h"

namespace ostrel::ui {

bool IsForwardedNotification(UINT message) {
  switch (message) {
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_DELETEITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_COMPAREITEM:
    case WM_NOTIFY:
    case WM_COMMAND:
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_PARENTNOTIFY:
      return true;
    default:
      return message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC;
  }
}

bool CControl::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  if (!IsForwardedNotification(message)) return false;
  if (ReflectColorMessage(message, wParam, lParam, result)) return true;
  HWND parent = ::GetParent(GetHwnd());
  if (parent == nullptr) return false;
  result = ::SendMessageW(parent, message, wParam, lParam);
  return true;
}

LRESULT CControl::SendNotify(int code) {
  HWND parent = ::GetParent(GetHwnd());
  if (parent == nullptr) return 0;
  NMHDR header{};
  header.hwndFrom = GetHwnd();
  header.idFrom = static_cast<UINT_PTR>(GetControlId());
  header.code = static_cast<UINT>(code);
  return ::SendMessageW(parent, WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
}

}  // namespace ostrel::ui
