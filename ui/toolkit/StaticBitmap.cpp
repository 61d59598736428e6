/*
 * Draws a borrowed bitmap over the whole client area and reports that bitmap's size as the
 * control's best size.
 */
#include "ui/toolkit/StaticBitmap.h"

#include "ui/toolkit/Gdi.h"

namespace ostrel::ui {

void CStaticBitmap::SetBitmap(HBITMAP bitmap, bool redraw) {
  m_bitmap = bitmap;
  // The best size follows the bitmap, so it is invalidated even without a redraw.
  InvalidateBestSize();
  if (redraw) Invalidate();
}

void CStaticBitmap::SetTransparentColor(COLORREF color) {
  m_transparentColor = color;
  Invalidate();
}

void CStaticBitmap::PaintContent(HDC dc) {
  DrawBitmap(dc, m_bitmap, GetClientRect(), m_transparentColor);
}

wxSize CStaticBitmap::DoGetBestSize() {
  return GetBitmapSize(m_bitmap);
}

}  // namespace ostrel::ui
