/*
 * Handles focus and activation keys for focusable controls and relays child notifications upwards.
 * OnMessage tries the focus and key cases first, then reflection, then the parent, and returns
 * false for whatever is left. Derived controls call it after their own cases and override
 * OnKeyActivate to change what a key press does.
 */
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
      // The WM_CTLCOLOR* messages have consecutive numbers, so a range check covers the family.
      return message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC;
  }
}

void CControl::SetFocusable(bool focusable) {
  m_focusable = focusable;
  // Without a window only the flag is kept, and no style is changed here.
  if (GetHwnd() == nullptr) return;
  LONG_PTR style = ::GetWindowLongPtrW(GetHwnd(), GWL_STYLE);
  style = focusable ? (style | WS_TABSTOP) : (style & ~static_cast<LONG_PTR>(WS_TABSTOP));
  ::SetWindowLongPtrW(GetHwnd(), GWL_STYLE, style);
}

bool CControl::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  if (m_focusable) {
    switch (message) {
      case WM_SETFOCUS:
      case WM_KILLFOCUS:
        OnFocusChanged(message == WM_SETFOCUS);
        Invalidate();
        result = 0;
        return true;
      case WM_GETDLGCODE: {
        // Enter belongs to the focused control, not to the dialog's default button.
        const auto* pending = reinterpret_cast<const MSG*>(lParam);
        result = DLGC_BUTTON;
        // The dialog manager passes the pending message, or null when it only asks for the control
        // type. Claiming Enter alone leaves Tab and the arrow keys to dialog navigation.
        if (pending != nullptr && pending->message == WM_KEYDOWN && pending->wParam == VK_RETURN)
          result |= DLGC_WANTMESSAGE;
        return true;
      }
      case WM_KEYDOWN:
        if (wParam == VK_SPACE || wParam == VK_RETURN) {
          // Bit 30 is set when the key was already down, so holding Space activates once; the
          // repeats are still consumed.
          if ((lParam & (1 << 30)) == 0) OnKeyActivate();  // not on auto-repeat
          result = 0;
          return true;
        }
        break;
      default:
        break;
    }
  }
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
  // SendMessageW returns only after the parent has handled the notification, so the header can
  // live on the stack.
  return ::SendMessageW(parent, WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
}

}  // namespace ostrel::ui
