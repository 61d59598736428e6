// wxWindowImplBase: the layout part (wxWindow) of a real Win32 window.
//
// It is attached to a window handle: Attach puts the window property "wxWindow" on the
// handle (its value is this wxWindow part) and, for a child window, finds the parent's part
// through the parent window's property. The platform operations of wxWindow read and move
// that handle. Unattached, the window has no size and is not shown.
#pragma once

#include <windows.h>

#include "ui/toolkit/layout/Window.h"

namespace ostrel::ui {

class wxWindowImplBase : public wxWindow {
 public:
  // Name of the window property that carries a window's wxWindow part.
  static constexpr const wchar_t* kPropertyName = L"wxWindow";

  // Removes the property if the window still exists.
  ~wxWindowImplBase() override;

  // Attaches the part to the window. Fails (false, nothing attached) when the property cannot
  // be set or when a child window has no parent window. A top-level window needs no parent.
  bool Attach(HWND window);
  // Removes the property and clears the handle and the parent link.
  void Detach();
  HWND GetHandle() const { return m_handle; }

  // The wxWindow part attached to a window, or null.
  static wxWindow* FromHandle(HWND window);

  bool IsTopLevel() const override;
  wxSize GetSize() const override;
  wxSize GetClientSize() const override;
  wxPoint GetPosition() const override;
  bool IsShown() const override;
  void Show(bool show) override;
  void Destroy() override;
  int GetCharHeight() const override;

 protected:
  void DoMove(int x, int y, int width, int height) override;

 private:
  HWND m_handle = nullptr;
};

}  // namespace ostrel::ui
