/*
 * Turns mouse and keyboard input into a checked flag and paints the matching picture. Hover, press
 * and check are separate bits of m_state, so each changes without disturbing the others. A release
 * inside the control and a key press both end in OnKeyActivate, and messages not finished here go
 * on to CControl, which supplies the focus and key handling.
 */
#include "ui/toolkit/Checkbox.h"

#include <commctrl.h>
#include <windowsx.h>

#include "ui/toolkit/Gdi.h"
#include "ui/toolkit/Messages.h"

namespace ostrel::ui {

void CCheckbox::SetPictures(HBITMAP checked, HBITMAP unchecked) {
  m_checked = checked;
  m_unchecked = unchecked;
  InvalidateBestSize();
  Invalidate();
}

void CCheckbox::SetTransparentColor(COLORREF color) {
  m_transparentColor = color;
  Invalidate();
}

// No NM_CLICK is sent, so a parent can set the box back while handling a click without being
// notified again.
void CCheckbox::SetChecked(bool checked, bool redraw) {
  if (checked) {
    m_state |= kChecked;
  } else {
    m_state &= ~kChecked;
  }
  if (redraw) Invalidate();
}

bool CCheckbox::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  switch (message) {
    case WM_SETCURSOR:
      // WM_SETCURSOR repeats as the mouse moves; the hot bit limits it to one notification per
      // visit. Leave tracking ends once it fires, so each entry requests it anew.
      if ((m_state & kHot) == 0) {
        TRACKMOUSEEVENT track{};
        track.cbSize = sizeof(track);
        track.dwFlags = TME_LEAVE;
        track.hwndTrack = GetHwnd();
        ::TrackMouseEvent(&track);
        m_state |= kHot;
        SendNotify(LN_MOUSEENTER);
      }
      break;  // the default cursor handling stays
    case WM_MOUSELEAVE:
      if ((m_state & kHot) != 0) {
        m_state &= ~kHot;
        SendNotify(LN_MOUSELEAVE);
      }
      result = 0;
      return true;
    case WM_LBUTTONDOWN:
      if ((m_state & kPressed) == 0) {
        ::SetCapture(GetHwnd());
        m_state |= kPressed;
      }
      result = 0;
      return true;
    case WM_LBUTTONUP:
      if ((m_state & kPressed) != 0) {
        // The bit is cleared before ReleaseCapture, which sends WM_CAPTURECHANGED straight back to
        // this window.
        m_state &= ~kPressed;
        ::ReleaseCapture();
        const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        const RECT client = GetClientRect();
        // Capture delivers releases from outside too; those end the press without toggling.
        if (::PtInRect(&client, point)) OnKeyActivate();
      }
      result = 0;
      return true;
    case WM_CAPTURECHANGED:
      if (reinterpret_cast<HWND>(lParam) != GetHwnd()) m_state &= ~kPressed;
      break;
    default:
      break;
  }
  return CControl::OnMessage(message, wParam, lParam, result);
}

void CCheckbox::OnKeyActivate() {
  // The flag flips before the notification, so the parent's handler already reads the new value
  // from IsChecked.
  m_state ^= kChecked;
  Invalidate();
  SendNotify(NM_CLICK);
}

void CCheckbox::PaintContent(HDC dc) {
  const RECT client = GetClientRect();
  DrawBitmap(dc, IsChecked() ? m_checked : m_unchecked, client, m_transparentColor);
  if (HasFocus()) ::DrawFocusRect(dc, &client);
}

wxSize CCheckbox::DoGetBestSize() {
  if (m_checked != nullptr) return GetBitmapSize(m_checked);
  if (m_unchecked != nullptr) return GetBitmapSize(m_unchecked);
  return {-1, -1};
}

}  // namespace ostrel::ui
