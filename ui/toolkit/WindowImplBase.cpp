/*
 * Binds a layout window to a Win32 handle and runs its size, position and visibility operations on
 * that handle. Attach stores the object as a window property, and FromHandle reads it back to link
 * a child to its parent, so the parent has to be attached first. Without a handle the size and
 * position queries return zeros and the actions do nothing.
 */
#include "ui/toolkit/WindowImplBase.h"

#include <algorithm>

#include "ui/toolkit/Gdi.h"

namespace ostrel::ui {

wxWindowImplBase::~wxWindowImplBase() {
  if (m_handle != nullptr && ::IsWindow(m_handle)) Detach();
}

bool wxWindowImplBase::Attach(HWND window) {
  if (window == nullptr) return false;
  // The property is an untyped pointer that FromHandle casts back to wxWindow*, so exactly that
  // type has to be stored.
  if (!::SetPropW(window, kPropertyName, static_cast<wxWindow*>(this))) return false;
  m_handle = window;
  if ((::GetWindowLongW(window, GWL_STYLE) & WS_CHILD) != 0) {
    HWND parent = ::GetParent(window);
    if (parent == nullptr) {
      ::RemovePropW(window, kPropertyName);
      m_handle = nullptr;
      return false;
    }
    SetParentPart(FromHandle(parent));
  } else {
    SetParentPart(nullptr);
  }
  return true;
}

void wxWindowImplBase::Detach() {
  if (m_handle != nullptr) ::RemovePropW(m_handle, kPropertyName);
  m_handle = nullptr;
  SetParentPart(nullptr);
}

wxWindow* wxWindowImplBase::FromHandle(HWND window) {
  return window ? static_cast<wxWindow*>(::GetPropW(window, kPropertyName)) : nullptr;
}

bool wxWindowImplBase::IsTopLevel() const {
  return m_handle == nullptr || (::GetWindowLongW(m_handle, GWL_STYLE) & WS_CHILD) == 0;
}

wxSize wxWindowImplBase::GetSize() const {
  RECT rect{};
  if (m_handle == nullptr || !::GetWindowRect(m_handle, &rect)) return {0, 0};
  return {rect.right - rect.left, rect.bottom - rect.top};
}

wxSize wxWindowImplBase::GetClientSize() const {
  RECT rect{};
  if (m_handle == nullptr || !::GetClientRect(m_handle, &rect)) return {0, 0};
  return {rect.right, rect.bottom};
}

wxPoint wxWindowImplBase::GetPosition() const {
  RECT rect{};
  if (m_handle == nullptr || !::GetWindowRect(m_handle, &rect)) return {0, 0};
  POINT corner{rect.left, rect.top};
  // The rectangle is in screen pixels, but a child is placed relative to its parent's client area:
  // (110, 230) under a client origin of (100, 200) becomes (10, 30).
  if ((::GetWindowLongW(m_handle, GWL_STYLE) & WS_CHILD) != 0) {
    ::MapWindowPoints(HWND_DESKTOP, ::GetParent(m_handle), &corner, 1);
  }
  return {corner.x, corner.y};
}

bool wxWindowImplBase::IsShown() const {
  // Reads the window's own style bit; IsWindowVisible would also be false while a parent is
  // hidden, and layout would then skip the child.
  return m_handle != nullptr && (::GetWindowLongW(m_handle, GWL_STYLE) & WS_VISIBLE) != 0;
}

void wxWindowImplBase::Show(bool show) {
  if (m_handle != nullptr) ::ShowWindow(m_handle, show ? SW_SHOWNA : SW_HIDE);
}

void wxWindowImplBase::Destroy() {
  if (m_handle != nullptr) ::DestroyWindow(m_handle);
}

int wxWindowImplBase::GetCharHeight() const {
  if (m_handle == nullptr) return 0;
  CClientDC dc(m_handle);
  TEXTMETRICW metrics{};
  if (!::GetTextMetricsW(dc, &metrics)) return 0;
  return metrics.tmHeight;
}

void wxWindowImplBase::DoMove(int x, int y, int width, int height) {
  if (m_handle == nullptr) return;
  ::MoveWindow(m_handle, x, y, std::max(0, width), std::max(0, height),
               ::IsWindowVisible(m_handle));
}

}  // namespace ostrel::ui
