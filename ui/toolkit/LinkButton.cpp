/*
 * Builds a button from nested windows: the background picture is a child of the button, and the
 * icon and the link label are children of the background. The label does the clicking and
 * hovering, and the button passes its notifications on under its own window and control ID. Font,
 * text and enabled state sent to the button are handed to the label. Sizers place the background
 * and the icon, while the label is sized by hand in SetBackground.
 */
#include "ui/toolkit/LinkButton.h"

#include "ui/toolkit/Gdi.h"
#include "ui/toolkit/layout/BoxSizer.h"

namespace ostrel::ui {

bool CLinkButton::CIconPicture::OnMessage(UINT message, WPARAM wParam, LPARAM lParam,
                                          LRESULT& result) {
  if (message == WM_NCHITTEST) {
    // HTTRANSPARENT makes the system offer the mouse to the window below in the same thread, here
    // the label. Without it the icon would be a dead spot in the link.
    result = HTTRANSPARENT;
    return true;
  }
  return CStaticBitmap::OnMessage(message, wParam, lParam, result);
}

// Both SetWindowPos calls raise to the top, so the last one wins: the label goes up first and the
// icon then lies above it. Returns false as soon as a child cannot be created.
bool CLinkButton::OnCreate(const CREATESTRUCTW& create) {
  if (m_background.Create({.parent = GetHwnd()}) == nullptr) return false;
  m_background.SetBackgroundBrush(GetBackgroundBrush());
  if (m_icon.Create({.parent = m_background.GetHwnd()}) == nullptr) return false;
  m_icon.SetTransparent(true);
  if (m_text.Create({.parent = m_background.GetHwnd(), .text = create.lpszName, .id = kLabelId}) ==
      nullptr) {
    return false;
  }
  m_text.SetTransparent(true);
  // DT_VCENTER works only together with DT_SINGLELINE.
  m_text.SetTextFormat(DT_SINGLELINE | DT_VCENTER | DT_CENTER);
  ::SetWindowPos(m_text.GetHwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  ::SetWindowPos(m_icon.GetHwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);

  auto* box = new wxBoxSizer(VERTICAL);
  box->Add(&m_background, 1, EXPAND, 0);
  SetSizer(box);
  auto* iconBox = new wxBoxSizer(HORIZONTAL);
  // The item is kept so that SetIconSpacing can change the border later. The label is in neither
  // sizer, since it overlaps the icon.
  m_iconItem = iconBox->Add(&m_icon, 0, ALIGN_CENTER | BORDER_LEFT | BORDER_RIGHT, m_iconSpacing);
  m_background.SetSizer(iconBox);
  return true;
}

void CLinkButton::SetBackgroundBrush(HBRUSH brush) {
  CControl::SetBackgroundBrush(brush);
  m_background.SetBackgroundBrush(brush);
}

void CLinkButton::SetBackground(HBITMAP bitmap, COLORREF transparentColor) {
  m_background.SetTransparentColor(transparentColor);
  m_background.SetBitmap(bitmap);
  const wxSize size = GetBitmapSize(bitmap);
  // Equal minimum and maximum pin the button to the picture: a 200 x 40 picture gives a 200 x 40
  // button.
  SetMinSize(size.width, size.height);
  SetMaxSize(size.width, size.height);
  InvalidateBestSize();
  if (GetSizer() != nullptr) GetSizer()->Fit(this);
  Layout();
  m_background.Layout();
  // No sizer knows the label, so it has to be resized here whenever the background changes.
  m_text.SetSize(0, 0, size.width, size.height);
}

void CLinkButton::SetIcon(HBITMAP bitmap, COLORREF transparentColor) {
  m_icon.SetTransparentColor(transparentColor);
  m_icon.SetBitmap(bitmap);
  const wxSize size = GetBitmapSize(bitmap);
  m_icon.SetMinSize(size.width, size.height);
  m_background.InvalidateBestSize();
  m_background.Layout();
  PlaceText();
}

void CLinkButton::PlaceText() {
  // The text is centred in the room right of the icon, never under it.
  const int iconWidth = GetBitmapSize(m_icon.GetBitmap()).width;
  // With spacing 15 and an icon 16 wide the inset is 31, the icon's right edge; on a button 200
  // wide the text is centred in the remaining 169. Without an icon it is centred over the full
  // width.
  m_text.SetTextInset(iconWidth > 0 ? m_iconSpacing + iconWidth : 0);
}

void CLinkButton::SetIconSpacing(int pixels) {
  m_iconSpacing = pixels;
  // The item exists only after OnCreate; a spacing set earlier is picked up there from
  // m_iconSpacing.
  if (m_iconItem != nullptr) m_iconItem->SetBorder(pixels);
  m_background.Layout();
  PlaceText();
}

bool CLinkButton::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  switch (message) {
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header->hwndFrom != m_text.GetHwnd()) break;
      // Only the plain header is rebuilt, so any further fields of the label's notification do not
      // reach the parent. The parent's answer is returned to the label's side.
      NMHDR own{};
      own.hwndFrom = GetHwnd();
      own.idFrom = static_cast<UINT_PTR>(GetControlId());
      own.code = header->code;
      HWND parent = ::GetParent(GetHwnd());
      result = parent
                   ? ::SendMessageW(parent, WM_NOTIFY, own.idFrom, reinterpret_cast<LPARAM>(&own))
                   : 0;
      return true;
    }
    case WM_SETFONT:
      ::SendMessageW(m_text.GetHwnd(), WM_SETFONT, wParam, lParam);
      result = 0;
      return true;
    case WM_GETFONT:
      result = ::SendMessageW(m_text.GetHwnd(), WM_GETFONT, 0, 0);
      return true;
    case WM_SETTEXT:
      m_text.SetText(reinterpret_cast<const wchar_t*>(lParam));
      result = DefaultProc(message, wParam, lParam);
      return true;
    // Disabling a window does not mark its children as disabled, and the label picks its colour
    // from its own state, so it must be switched too.
    case WM_ENABLE:
      ::EnableWindow(m_text.GetHwnd(), wParam != 0 ? TRUE : FALSE);
      Invalidate();
      result = 0;
      return true;
    default:
      break;
  }
  return CControl::OnMessage(message, wParam, lParam, result);
}

}  // namespace ostrel::ui
