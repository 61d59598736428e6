#include "ui/toolkit/Label.h"

#include <commctrl.h>

#include <algorithm>

#include "ui/toolkit/Gdi.h"

namespace ostrel::ui {
void CLabel::SetText(const wchar_t* text) {
  // With a window, m_text is not written here: SetWindowTextW sends WM_SETTEXT, and its handler
  // stores the text and redraws.
  if (GetHwnd() != nullptr) {
    ::SetWindowTextW(GetHwnd(), text != nullptr ? text : L"");
  } else {
    m_text = text != nullptr ? text : L"";
  }
}

void CLabel::SetTextColor(COLORREF color) {
  m_textColor = color;
  Invalidate();
}

void CLabel::SetDisabledColor(COLORREF color) {
  m_disabledColor = color;
  Invalidate();
}

void CLabel::SetTextFormat(UINT format) {
  m_textFormat = format;
  InvalidateBestSize();
  Invalidate();
}

void CLabel::SetFont(HFONT font, bool redraw) {
  if (GetHwnd() != nullptr) {
    ::SendMessageW(GetHwnd(), WM_SETFONT, reinterpret_cast<WPARAM>(font), redraw);
  } else {
    m_font = font;
  }
}

void CLabel::SetTextInset(int left) {
  // The inset only moves the drawing. DoGetBestSize measures the text without it, so the best size
  // stays valid.
  m_textInset = left;
  Invalidate();
}

void CLabel::SetMnemonic(int index) {
  m_mnemonic = index;
  Invalidate();
}

void CLabel::SetFocusCue(bool shown, int inset) {
  m_focusCue = shown;
  m_focusInset = inset;
  Invalidate();
}

void CLabel::SetFocusCueStyle(COLORREF color, int width) {
  m_focusColor = color;
  m_focusWidth = std::max(1, width);
  Invalidate();
}

bool CLabel::AddToolTip(const wchar_t* text) {
  if (m_toolTip == nullptr) return false;
  TTTOOLINFOW tool{};
  // The V2 size leaves out the structure's last field, so common controls older than version 6
  // accept it too.
  tool.cbSize = TTTOOLINFOW_V2_SIZE;
  // uId holds a window handle, so the whole label is the tool. TTF_SUBCLASS is not set, which is
  // why the label has to relay its mouse messages itself.
  tool.uFlags = TTF_IDISHWND;
  tool.hwnd = GetHwnd();
  tool.uId = reinterpret_cast<UINT_PTR>(GetHwnd());
  tool.lpszText = const_cast<wchar_t*>(text != nullptr ? text : L"");
  return ::SendMessageW(m_toolTip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool)) != 0;
}

bool CLabel::OnCreate(const CREATESTRUCTW& create) {
  m_text = create.lpszName != nullptr ? create.lpszName : L"";
  m_toolTip = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                                CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, GetHwnd(), nullptr,
                                GetModuleInstance(), nullptr);
  // A tooltip that could not be made does not fail the label: m_toolTip is null, AddToolTip
  // returns false and the relay does nothing.
  return true;
}

void CLabel::RelayToToolTip(UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_toolTip == nullptr) return;
  MSG relayed{};
  relayed.hwnd = GetHwnd();
  relayed.message = message;
  relayed.wParam = wParam;
  relayed.lParam = lParam;
  relayed.time = static_cast<DWORD>(::GetMessageTime());
  const DWORD pos = ::GetMessagePos();
  // The casts to short keep the sign: a screen x of -5, left of the primary monitor, arrives as
  // 65531 and becomes -5 again.
  relayed.pt = {static_cast<short>(LOWORD(pos)), static_cast<short>(HIWORD(pos))};
  ::SendMessageW(m_toolTip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
}

bool CLabel::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  if (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) {
    RelayToToolTip(message, wParam, lParam);
  }
  return HandleLabelMessage(message, wParam, lParam, result);
}

bool CLabel::HandleLabelMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  switch (message) {
    case WM_SETTEXT:
      result = DefaultProc(message, wParam, lParam);
      // The copy follows only when the default procedure took the text, so m_text and the window's
      // own text stay equal.
      if (result) {
        const auto* text = reinterpret_cast<const wchar_t*>(lParam);
        m_text = text != nullptr ? text : L"";
        InvalidateBestSize();
        Invalidate();
      }
      return true;
    case WM_SETFONT:
      m_font = reinterpret_cast<HFONT>(wParam);
      InvalidateBestSize();
      if (LOWORD(lParam) != 0) Invalidate();
      result = 0;
      return true;
    case WM_GETFONT:
      result = reinterpret_cast<LRESULT>(m_font);
      return true;
    case WM_ENABLE:
      // PaintContent picks the colour from the enabled state, so a change of state needs a
      // repaint.
      Invalidate();
      result = 0;
      return true;
    case WM_DESTROY:
      m_toolTip = nullptr;  // destroyed with its owner
      return false;
    default:
      return CControl::OnMessage(message, wParam, lParam, result);
  }
}

void CLabel::PaintContent(HDC dc) {
  CSaveDC save(dc);
  if (m_font != nullptr) ::SelectObject(dc, m_font);
  ::SetBkMode(dc, TRANSPARENT);
  const bool enabled = ::IsWindowEnabled(GetHwnd()) != FALSE;
  ::SetTextColor(dc, enabled ? m_textColor : m_disabledColor);
  RECT client = GetClientRect();
  RECT textBox = client;
  textBox.left = std::min(textBox.right, textBox.left + m_textInset);
  std::wstring drawn = m_text;
  if (m_mnemonic >= 0 && m_mnemonic < static_cast<int>(drawn.size()))
    drawn.insert(static_cast<size_t>(m_mnemonic), 1, L'&');
  ::DrawTextW(dc, drawn.c_str(), static_cast<int>(drawn.size()), &textBox, m_textFormat);
  if (m_focusCue || HasFocus()) {
    // A solid frame: the dotted focus rectangle is too faint to find on a busy ground.
    RECT cue = client;
    ::InflateRect(&cue, -m_focusInset, -m_focusInset);
    CBrush brush(::CreateSolidBrush(m_focusColor));
    for (int i = 0; i < m_focusWidth && cue.right > cue.left && cue.bottom > cue.top; ++i) {
      ::FrameRect(dc, &cue, brush);
      ::InflateRect(&cue, -1, -1);
    }
  }
}

wxSize CLabel::DoGetBestSize() {
  if (GetHwnd() == nullptr) return {0, 0};
  CClientDC screen(GetHwnd());
  CMemoryDC dc(screen);
  // Declared after the memory context so that it is destroyed first: the old font goes back before
  // the context is deleted. With no font set, the context's default font is measured.
  CSelectObject font(dc, m_font);
  RECT rect{0, 0, 0, 0};
  // A single space stands in for empty text to get the line height; the width is reported as 0.
  if (m_text.empty()) {
    ::DrawTextW(dc, L" ", 1, &rect, m_textFormat | DT_CALCRECT);
    return {0, rect.bottom - rect.top};
  }
  ::DrawTextW(dc, m_text.c_str(), static_cast<int>(m_text.size()), &rect,
              m_textFormat | DT_CALCRECT);
  return {rect.right - rect.left, rect.bottom - rect.top};
}

}  // namespace ostrel::ui
