/*
 * Paints up to three pictures side by side, with the middle one tiled through a pattern brush that
 * SetPictures rebuilds on each change.
 */
#include "ui/toolkit/Logo.h"

#include <algorithm>

namespace ostrel::ui {

void CLogo::SetPictures(HBITMAP left, HBITMAP pattern, HBITMAP right, bool redraw) {
  m_left = left;
  m_pattern = pattern;
  m_right = right;
  // Reset frees the previous brush. The pattern bitmap must still outlive the control's use of it,
  // as DoGetBestSize reads its height.
  m_patternBrush.Reset(pattern != nullptr ? ::CreatePatternBrush(pattern) : nullptr);
  InvalidateBestSize();
  if (redraw) Invalidate();
}

void CLogo::PaintContent(HDC dc) {
  const RECT client = GetClientRect();
  const wxSize left = GetBitmapSize(m_left);
  const wxSize right = GetBitmapSize(m_right);
  BlitBitmap(dc, m_left, 0, 0);
  int x = left.width;
  if (m_patternBrush) {
    // In a client 500 wide with pictures of 120 and 80 the pattern fills 120 to 420. At 150 the
    // band is 0 and the right picture starts at 120, cut off by the window edge.
    const int band = std::max(0, static_cast<int>(client.right) - left.width - right.width);
    const RECT fill{x, 0, x + band, client.bottom};
    ::FillRect(dc, &fill, m_patternBrush);
    x += band;
  }
  BlitBitmap(dc, m_right, x, 0);
}

wxSize CLogo::DoGetBestSize() {
  const wxSize left = GetBitmapSize(m_left);
  const wxSize pattern = GetBitmapSize(m_pattern);
  const wxSize right = GetBitmapSize(m_right);
  return {left.width + right.width, std::max({left.height, pattern.height, right.height})};
}

}  // namespace ostrel::ui
