/*
 * Turns a label into a link by tracking hover and press as bits in m_state. The first WM_SETCURSOR
 * starts the hover, which swaps the text colour and asks for WM_MOUSELEAVE; that message swaps the
 * colour back. A press captures the mouse, and a release inside the client area calls Activate, as
 * the keyboard does. Activate either hands the target to the process-wide opener or, without a
 * target, notifies NM_CLICK.
 */
#include "ui/toolkit/LinkLabel.h"

#include <commctrl.h>
#include <shellapi.h>
#include <windowsx.h>

#include <cwctype>
#include <utility>

#include "ui/toolkit/Messages.h"

namespace ostrel::ui {
namespace {

// One opener for the whole process, created empty on first use; empty means OpenInBrowser.
CLinkLabel::Opener& CurrentOpener() {
  static CLinkLabel::Opener opener;
  return opener;
}

bool StartsWithNoCase(const std::wstring& text, const wchar_t* prefix) {
  std::size_t i = 0;
  for (; prefix[i] != 0; ++i) {
    if (i >= text.size() || std::towlower(text[i]) != prefix[i]) return false;
  }
  return true;
}

}  // namespace

bool CLinkLabel::OpenInBrowser(HWND owner, const std::wstring& target) {
  if (!StartsWithNoCase(target, L"http://") && !StartsWithNoCase(target, L"https://")) {
    return false;
  }
  const auto code = reinterpret_cast<INT_PTR>(
      ::ShellExecuteW(owner, L"open", target.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  // ShellExecute reports success with a value above 32; lower values are error codes.
  return code > 32;
}

CLinkLabel::Opener CLinkLabel::SetOpenerForTesting(Opener opener) {
  return std::exchange(CurrentOpener(), std::move(opener));
}

void CLinkLabel::SetTextColor(COLORREF color) {
  // While hot, the label's colour is the hover colour, so the new colour waits in m_savedColor
  // until OnMouseLeave puts it back.
  if ((m_state & kHot) != 0) {
    m_savedColor = color;
  } else {
    CLabel::SetTextColor(color);
  }
}

void CLinkLabel::SetHandCursor(bool hand) {
  if (hand) {
    m_state |= kHandCursor;
  } else {
    m_state &= ~kHandCursor;
  }
}

bool CLinkLabel::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  if (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) {
    RelayToToolTip(message, wParam, lParam);
  }
  switch (message) {
    case WM_SETCURSOR:
      // This message repeats with mouse movement, so the hot bit makes the entry run once per
      // hover. Later ones answer TRUE, which stops further processing and leaves the cursor as it
      // is.
      if ((m_state & kHot) == 0) {
        OnMouseEnter();
        // Without the hand, the class cursor is shown as usual.
        if ((m_state & kHandCursor) == 0) {
          result = DefaultProc(message, wParam, lParam);
          return true;
        }
      }
      result = TRUE;
      return true;
    case WM_MOUSELEAVE:
      OnMouseLeave();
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
      OnButtonUp(lParam);
      result = 0;
      return true;
    case WM_CAPTURECHANGED:
      // Capture taken away (another window, a menu): the press is over.
      if (reinterpret_cast<HWND>(lParam) != GetHwnd()) m_state &= ~kPressed;
      // The press is cancelled before any release, so a later WM_LBUTTONUP does not count as a
      // click.
      return false;
    case WM_DESTROY:
      if (m_cursorReplaced) {
        ::SetCursor(m_savedCursor);
        m_cursorReplaced = false;
      }
      break;
    default:
      break;
  }
  return HandleLabelMessage(message, wParam, lParam, result);
}

void CLinkLabel::OnMouseEnter() {
  // Must be read before the hover colour goes in, or leaving would restore the hover colour.
  m_savedColor = GetTextColor();
  SetCurrentColor(m_hoverColor);
  Invalidate();
  m_state |= kHot;
  if ((m_state & kHandCursor) != 0) {
    HCURSOR previous = ::SetCursor(::LoadCursorW(nullptr, IDC_HAND));
    // The first replaced cursor is kept over later hovers; WM_DESTROY puts it back in case the
    // link vanishes under the mouse.
    if (!m_cursorReplaced) {
      m_savedCursor = previous;
      m_cursorReplaced = true;
    }
  }
  // Leave tracking is one-shot: it ends with each WM_MOUSELEAVE and must be requested again on
  // every entry.
  TRACKMOUSEEVENT track{};
  track.cbSize = sizeof(track);
  track.dwFlags = TME_LEAVE;
  track.hwndTrack = GetHwnd();
  ::TrackMouseEvent(&track);
  SendNotify(LN_MOUSEENTER);
}

void CLinkLabel::OnMouseLeave() {
  if ((m_state & kHot) != 0) {
    m_state &= ~kHot;
    SetCurrentColor(m_savedColor);
    Invalidate();
  }
  SendNotify(LN_MOUSELEAVE);
}

void CLinkLabel::OnButtonUp(LPARAM lParam) {
  if ((m_state & kPressed) == 0) return;
  m_state &= ~kPressed;
  ::ReleaseCapture();
  const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  const RECT client = GetClientRect();
  // PtInRect leaves out the right and bottom edges: in a client 80 wide, x = 79 is a click and x =
  // 80 is not.
  if (::PtInRect(&client, point)) Activate();
}

void CLinkLabel::Unhover() {
  POINT cursor{};
  ::GetCursorPos(&cursor);
  if ((m_state & kHot) != 0 && ::WindowFromPoint(cursor) != GetHwnd()) OnMouseLeave();
}

void CLinkLabel::Activate() {
  if (!m_target.empty()) {
    const Opener& opener = CurrentOpener();
    if (opener) {
      opener(GetHwnd(), m_target);
    } else {
      OpenInBrowser(GetHwnd(), m_target);
    }
    return;
  }
  SendNotify(NM_CLICK);
}

}  // namespace ostrel::ui
