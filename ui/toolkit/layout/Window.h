// wxWindow: the layout part every window of the program carries.
//
// It keeps the window's minimum and maximum size (-1 = not set), a cached best size, the
// sizer that lays out the window's children (owned) and the sizer that holds the window as
// an item (not owned). The part is portable: everything it needs from the real window
// (outer and client size, position, visibility, moving, destroying, text height) comes
// through the pure virtual "platform" operations below. The Win32 side implements them in
// wxWindowImplBase (ui/toolkit/WindowImplBase.h); tests implement them with fake windows.
//
// Usage, as a window sees it:
//   auto* box = new wxBoxSizer(wxBoxSizer::VERTICAL);
//   box->Add(&child, 1, wxSizerFlags::EXPAND, 0);
//   window.SetSizerAndFit(box);   // window owns box; its minimum size is the fitted size
//   ...
//   window.Layout();              // lay the children out in the client area again
#pragma once

#include "ui/toolkit/layout/Geometry.h"

namespace ostrel::ui {

class wxSizer;

class wxWindow {
 public:
  // Flags of SetSize.
  static constexpr int SizeAutoWidth = 0x1;      // width -1 means the best width
  static constexpr int SizeAutoHeight = 0x2;     // height -1 means the best height
  static constexpr int SizeAllowMinusOne = 0x4;  // x or y -1 is a real coordinate
  static constexpr int SizeForce = 0x10;         // move even when nothing changes

  wxWindow() = default;
  wxWindow(const wxWindow&) = delete;
  wxWindow& operator=(const wxWindow&) = delete;
  // Asks the containing sizer (if any) to detach this window, then deletes the owned sizer.
  virtual ~wxWindow();

  // --- Platform operations (implemented by the window layer). ---
  // True when the window is not a child window.
  virtual bool IsTopLevel() const = 0;
  // Outer size (window rectangle).
  virtual wxSize GetSize() const = 0;
  virtual wxSize GetClientSize() const = 0;
  // Top-left corner: in the parent's client coordinates for a child, screen otherwise.
  virtual wxPoint GetPosition() const = 0;
  // True when the window has the visible style.
  virtual bool IsShown() const = 0;
  virtual void Show(bool show) = 0;
  // Destroys the platform window (the object stays).
  virtual void Destroy() = 0;
  // Height of the text metrics of the window's default font (used by the static box sizer).
  virtual int GetCharHeight() const = 0;

  // --- Layout part. ---
  // The parent's layout part (null for top-level windows or before attaching).
  wxWindow* GetParent() const { return m_parent; }

  // Moves and sizes the window; see the flags above. -1 for x or y keeps the current value
  // (unless SizeAllowMinusOne); -1 for width or height keeps the current value, or takes the
  // best size with SizeAutoWidth / SizeAutoHeight. Does nothing when nothing changes and
  // SizeForce is absent.
  void SetSize(int x, int y, int width, int height, int flags = 0);

  // Best size, cached; computed through DoGetBestSize when the cache is invalid.
  wxSize GetBestSize();
  // Invalidates the cache of this window and of every ancestor.
  void InvalidateBestSize();
  // (minimum width, minimum height), each unset component replaced by the best size.
  wxSize GetMinSize();
  void SetMinSize(int width, int height) {
    m_minWidth = width;
    m_minHeight = height;
  }
  void SetMaxSize(int width, int height) {
    m_maxWidth = width;
    m_maxHeight = height;
  }
  int GetMinWidth() const { return m_minWidth; }
  int GetMinHeight() const { return m_minHeight; }
  int GetMaxWidth() const { return m_maxWidth; }
  int GetMaxHeight() const { return m_maxHeight; }

  // Installs the sizer (the window owns it). When it differs from the current one and
  // deleteOld is set, the previous sizer is deleted; otherwise the caller keeps it.
  void SetSizer(wxSizer* sizer, bool deleteOld = true);
  // SetSizer, then the sizer's SetSizeHints for this window.
  void SetSizerAndFit(wxSizer* sizer, bool deleteOld = true);
  wxSizer* GetSizer() const { return m_sizer; }
  // Lays the sizer out in (0, 0, client width, client height); nothing without a sizer.
  void Layout();

  wxSizer* GetContainingSizer() const { return m_containingSizer; }
  void SetContainingSizer(wxSizer* sizer) { m_containingSizer = sizer; }

 protected:
  // The window's natural size. Default: with a sizer, the sizer's minimum size plus the
  // frame (outer minus client size, where positive); without one, the minimum size, any
  // unset component taken from the current outer size and stored as the minimum size.
  virtual wxSize DoGetBestSize();
  // Moves and sizes the platform window; repaints it only if it is visible.
  virtual void DoMove(int x, int y, int width, int height) = 0;

  void SetParentPart(wxWindow* parent) { m_parent = parent; }

 private:
  wxWindow* m_parent = nullptr;
  int m_minWidth = -1;
  int m_maxWidth = -1;
  int m_minHeight = -1;
  int m_maxHeight = -1;
  wxSizer* m_sizer = nullptr;
  wxSizer* m_containingSizer = nullptr;
  wxSize m_bestSize{-1, -1};
};

}  // namespace ostrel::ui
