// CStaticBitmap: a picture stretched to the control's client area. With a transparent
// colour, the pixels of that colour are left out and the background shows through.
//   m_arrow.Create({.parent = header, .id = 8});
//   m_arrow.SetTransparent(true);
//   m_arrow.SetTransparentColor(RGB(0, 0, 0));
//   m_arrow.SetBitmap(arrowPicture);       // not owned
// Best size: the bitmap's size, or 0 x 0 without one.
#pragma once

#include "ui/toolkit/Control.h"

namespace ostrel::ui {

class CStaticBitmap : public CControl {
 public:
  // The bitmap is not owned. Invalidates the best size.
  void SetBitmap(HBITMAP bitmap, bool redraw = true);
  HBITMAP GetBitmap() const { return m_bitmap; }
  // CLR_INVALID: none.
  void SetTransparentColor(COLORREF color);
  COLORREF GetTransparentColor() const { return m_transparentColor; }

 protected:
  WindowClassInfo GetWindowClassInfo() const override {
    return {L"Ostrel.StaticBitmap", CS_HREDRAW | CS_VREDRAW};
  }
  void PaintContent(HDC dc) override;
  wxSize DoGetBestSize() override;

 private:
  HBITMAP m_bitmap = nullptr;
  COLORREF m_transparentColor = CLR_INVALID;
};

}  // namespace ostrel::ui
