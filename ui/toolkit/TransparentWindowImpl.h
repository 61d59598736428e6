// CTransparentWindowImpl: the background of a window.
//
// The background step (DrawBackground) starts every paint: a window that is not transparent
// fills its client area with its background brush, else with its window class's brush, else
// with the system window colour. A transparent window has no background of its own: it sends
// WM_DRAWBACKGROUND to its parent, which draws its own layer (DrawLayer) into the context,
// lined up with the child's position. A transparent window is redrawn whenever it moves.
#pragma once

#include <windows.h>

namespace ostrel::ui {

class CTransparentWindowImpl {
 public:
  virtual ~CTransparentWindowImpl() = default;

  // The brush is not owned; null means none.
  virtual void SetBackgroundBrush(HBRUSH brush) { m_backgroundBrush = brush; }
  HBRUSH GetBackgroundBrush() const { return m_backgroundBrush; }
  void SetTransparent(bool transparent) { m_transparent = transparent ? 1 : 0; }
  bool IsTransparent() const { return m_transparent != 0; }

 protected:
  // The background step, into dc in client coordinates of window.
  void DrawBackground(HWND window, HDC dc);
  // This window's own layer (background and, by class, pictures or text), drawn for a
  // transparent child.
  virtual void DrawLayer(HDC dc) = 0;

  // WM_DRAWBACKGROUND (handled, 1) and WM_MOVE (redraw when transparent; not handled).
  bool ProcessTransparentMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                 LRESULT& result);

 private:
  HBRUSH m_backgroundBrush = nullptr;
  BYTE m_transparent = 0;
};

}  // namespace ostrel::ui
