// Scoped owners for GDI objects and device contexts. Every GDI object the toolkit makes is
// held by one of these, so nothing leaks on any path and selections are always undone.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <utility>

#include "ui/toolkit/layout/Geometry.h"

namespace ostrel::ui {

// Owns one handle and frees it with Free (DeleteObject, DestroyIcon, ImageList_Destroy...).
template <class Handle, auto Free>
class CScopedHandle {
 public:
  CScopedHandle() = default;
  explicit CScopedHandle(Handle handle) : m_handle(handle) {}
  CScopedHandle(CScopedHandle&& other) noexcept : m_handle(other.Release()) {}
  CScopedHandle& operator=(CScopedHandle&& other) noexcept {
    Reset(other.Release());
    return *this;
  }
  CScopedHandle(const CScopedHandle&) = delete;
  CScopedHandle& operator=(const CScopedHandle&) = delete;
  ~CScopedHandle() { Reset(); }

  Handle Get() const { return m_handle; }
  operator Handle() const { return m_handle; }
  explicit operator bool() const { return m_handle != nullptr; }
  // Gives up ownership.
  Handle Release() { return std::exchange(m_handle, nullptr); }
  void Reset(Handle handle = nullptr) {
    if (m_handle != nullptr && m_handle != handle) Free(m_handle);
    m_handle = handle;
  }

 private:
  Handle m_handle = nullptr;
};

template <class Handle>
using CGdiObject = CScopedHandle<Handle, &::DeleteObject>;
using CBitmap = CGdiObject<HBITMAP>;
using CBrush = CGdiObject<HBRUSH>;
using CFont = CGdiObject<HFONT>;
using CIcon = CScopedHandle<HICON, &::DestroyIcon>;
using CImageList = CScopedHandle<HIMAGELIST, &ImageList_Destroy>;

// GetDC / ReleaseDC.
class CClientDC {
 public:
  explicit CClientDC(HWND window) : m_window(window), m_dc(::GetDC(window)) {}
  CClientDC(const CClientDC&) = delete;
  CClientDC& operator=(const CClientDC&) = delete;
  ~CClientDC() {
    if (m_dc != nullptr) ::ReleaseDC(m_window, m_dc);
  }
  operator HDC() const { return m_dc; }

 private:
  HWND m_window;
  HDC m_dc;
};

// BeginPaint / EndPaint.
class CPaintDC {
 public:
  explicit CPaintDC(HWND window) : m_window(window) { m_dc = ::BeginPaint(window, &m_paint); }
  CPaintDC(const CPaintDC&) = delete;
  CPaintDC& operator=(const CPaintDC&) = delete;
  ~CPaintDC() { ::EndPaint(m_window, &m_paint); }
  operator HDC() const { return m_dc; }
  const RECT& PaintRect() const { return m_paint.rcPaint; }

 private:
  HWND m_window;
  PAINTSTRUCT m_paint{};
  HDC m_dc;
};

// A memory device context compatible with another one (or with the screen).
class CMemoryDC {
 public:
  explicit CMemoryDC(HDC compatibleWith) : m_dc(::CreateCompatibleDC(compatibleWith)) {}
  CMemoryDC(const CMemoryDC&) = delete;
  CMemoryDC& operator=(const CMemoryDC&) = delete;
  ~CMemoryDC() {
    if (m_dc != nullptr) ::DeleteDC(m_dc);
  }
  operator HDC() const { return m_dc; }

 private:
  HDC m_dc;
};

// Selects an object into a context and puts the previous one back.
class CSelectObject {
 public:
  CSelectObject(HDC dc, HGDIOBJ object) : m_dc(dc) {
    if (object != nullptr) m_old = ::SelectObject(dc, object);
  }
  CSelectObject(const CSelectObject&) = delete;
  CSelectObject& operator=(const CSelectObject&) = delete;
  ~CSelectObject() {
    if (m_old != nullptr) ::SelectObject(m_dc, m_old);
  }

 private:
  HDC m_dc;
  HGDIOBJ m_old = nullptr;
};

// SaveDC / RestoreDC: colours, modes, origins and selections come back as they were.
class CSaveDC {
 public:
  explicit CSaveDC(HDC dc) : m_dc(dc), m_state(::SaveDC(dc)) {}
  CSaveDC(const CSaveDC&) = delete;
  CSaveDC& operator=(const CSaveDC&) = delete;
  ~CSaveDC() {
    if (m_state != 0) ::RestoreDC(m_dc, m_state);
  }

 private:
  HDC m_dc;
  int m_state;
};

// The pixel size of a bitmap; (0, 0) for none.
wxSize GetBitmapSize(HBITMAP bitmap);

// A new bitmap of the picture at dpi (its own size at 96), or null for none. Smooth
// scaling blends neighbouring pixels; pictures with a transparent colour need it off, or
// their edges would blend into the key colour.
HBITMAP ScaleBitmap(HBITMAP bitmap, int dpi, bool smooth);
// The same to width x height pixels.
HBITMAP ScaleBitmapTo(HBITMAP bitmap, int width, int height, bool smooth);

// The "transparent colour" of a bitmap that carries its own premultiplied alpha channel
// (IconBitmap): it is blended into what lies behind it.
inline constexpr COLORREF kAlphaChannel = 0xFE000000;

// Draws the bitmap stretched to the rectangle; with a transparent colour (not CLR_INVALID)
// the pixels of that colour are left out; with kAlphaChannel the bitmap is alpha-blended.
void DrawBitmap(HDC dc, HBITMAP bitmap, const RECT& target, COLORREF transparentColor);

// Draws the bitmap unstretched with its top-left corner at (x, y), clipped to width x height
// (-1: the bitmap's own width or height).
void BlitBitmap(HDC dc, HBITMAP bitmap, int x, int y, int width = -1, int height = -1);

}  // namespace ostrel::ui
