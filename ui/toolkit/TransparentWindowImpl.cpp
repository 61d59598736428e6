/*
 * Paints a window's background from a brush or, for a transparent window, by having the parent
 * draw into the child's device context. The parent receives WM_DRAWBACKGROUND in
 * ProcessTransparentMessage and calls its DrawLayer, which by default starts with its own
 * background step. Nested transparent windows therefore climb from parent to parent until an
 * opaque one fills the area.
 */
#include "ui/toolkit/TransparentWindowImpl.h"

#include "ui/toolkit/Messages.h"

namespace ostrel::ui {
namespace {

void FillOpaque(HWND window, HDC dc, HBRUSH brush) {
  RECT client{};
  ::GetClientRect(window, &client);
  if (brush == nullptr) {
    brush = reinterpret_cast<HBRUSH>(::GetClassLongPtrW(window, GCLP_HBRBACKGROUND));
  }
  if (brush == nullptr) brush = ::GetSysColorBrush(COLOR_WINDOW);
  ::FillRect(dc, &client, brush);
}

}  // namespace

void CTransparentWindowImpl::DrawBackground(HWND window, HDC dc) {
  if (IsTransparent()) {
    HWND parent = ::GetParent(window);
    if (parent != nullptr &&
        ::SendMessageW(parent, WM_DRAWBACKGROUND, reinterpret_cast<WPARAM>(window),
                       reinterpret_cast<LPARAM>(dc)) != 0) {
      return;
    }
    // A parent that does not draw for its children: better a plain background than the
    // undefined content of the paint buffer.
  }
  FillOpaque(window, dc, m_backgroundBrush);
}

bool CTransparentWindowImpl::ProcessTransparentMessage(HWND window, UINT message, WPARAM wParam,
                                                       LPARAM lParam, LRESULT& result) {
  switch (message) {
    case WM_DRAWBACKGROUND: {
      HWND child = reinterpret_cast<HWND>(wParam);
      HDC dc = reinterpret_cast<HDC>(lParam);
      RECT rect{};
      ::GetClientRect(child, &rect);
      ::MapWindowPoints(child, window, reinterpret_cast<POINT*>(&rect), 2);
      // Shifts the origin so that the parent's drawing lines up with the child: for a child at
      // (30, 20), the parent's point (30, 20) lands on (0, 0). The brush origin moves along to
      // keep patterned brushes aligned. Both are put back afterwards because the child goes on
      // painting into the same context.
      POINT viewport{}, brush{};
      ::GetViewportOrgEx(dc, &viewport);
      ::GetBrushOrgEx(dc, &brush);
      ::SetViewportOrgEx(dc, viewport.x - rect.left, viewport.y - rect.top, nullptr);
      ::SetBrushOrgEx(dc, brush.x - rect.left, brush.y - rect.top, nullptr);
      DrawLayer(dc);
      ::SetViewportOrgEx(dc, viewport.x, viewport.y, nullptr);
      ::SetBrushOrgEx(dc, brush.x, brush.y, nullptr);
      result = 1;
      return true;
    }
    // The parent's layer behind the window differs at the new position, so the old pixels no
    // longer match.
    case WM_MOVE:
      if (IsTransparent()) ::InvalidateRect(window, nullptr, FALSE);
      return false;
    default:
      return false;
  }
}

}  // namespace ostrel::ui
