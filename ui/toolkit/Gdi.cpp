#include "ui/toolkit/Gdi.h"

#include <algorithm>

namespace ostrel::ui {

wxSize GetBitmapSize(HBITMAP bitmap) {
  BITMAP info{};
  if (bitmap == nullptr || ::GetObjectW(bitmap, sizeof(info), &info) == 0) return {0, 0};
  // A height may be negative to mark row order, so its sign is dropped.
  return {info.bmWidth, info.bmHeight < 0 ? -info.bmHeight : info.bmHeight};
}

HBITMAP ScaleBitmap(HBITMAP bitmap, int dpi, bool smooth) {
  const wxSize size = GetBitmapSize(bitmap);
  return ScaleBitmapTo(bitmap, MulDiv(size.width, dpi, USER_DEFAULT_SCREEN_DPI),
                       MulDiv(size.height, dpi, USER_DEFAULT_SCREEN_DPI), smooth);
}

HBITMAP ScaleBitmapTo(HBITMAP bitmap, int width, int height, bool smooth) {
  const wxSize size = GetBitmapSize(bitmap);
  if (size.width <= 0 || size.height <= 0) return nullptr;
  width = std::max(1, width);
  height = std::max(1, height);
  CClientDC screen(nullptr);
  CMemoryDC source(screen);
  CMemoryDC target(screen);
  HBITMAP scaled = ::CreateCompatibleBitmap(screen, width, height);
  if (scaled == nullptr) return nullptr;
  CSelectObject selectSource(source, bitmap);
  CSelectObject selectTarget(target, scaled);
  ::SetStretchBltMode(target, smooth ? HALFTONE : COLORONCOLOR);
  ::SetBrushOrgEx(target, 0, 0, nullptr);
  ::StretchBlt(target, 0, 0, width, height, source, 0, 0, size.width, size.height, SRCCOPY);
  return scaled;
}

void DrawBitmap(HDC dc, HBITMAP bitmap, const RECT& target, COLORREF transparentColor) {
  const wxSize size = GetBitmapSize(bitmap);
  const int width = target.right - target.left;
  const int height = target.bottom - target.top;
  if (size.width <= 0 || size.height <= 0 || width <= 0 || height <= 0) return;
  CMemoryDC source(dc);
  CSelectObject select(source, bitmap);
  if (transparentColor == kAlphaChannel) {
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    ::AlphaBlend(dc, target.left, target.top, width, height, source, 0, 0, size.width, size.height,
                 blend);
  } else if (transparentColor == CLR_INVALID) {
    const int oldMode = ::SetStretchBltMode(dc, COLORONCOLOR);
    ::StretchBlt(dc, target.left, target.top, width, height, source, 0, 0, size.width, size.height,
                 SRCCOPY);
    ::SetStretchBltMode(dc, oldMode);
  } else {
    ::TransparentBlt(dc, target.left, target.top, width, height, source, 0, 0, size.width,
                     size.height, transparentColor);
  }
}

void BlitBitmap(HDC dc, HBITMAP bitmap, int x, int y, int width, int height) {
  const wxSize size = GetBitmapSize(bitmap);
  if (size.width <= 0 || size.height <= 0) return;
  // -1 stands for the picture's own size on that side. Other values set the area copied, without
  // stretching.
  if (width == -1) width = size.width;
  if (height == -1) height = size.height;
  CMemoryDC source(dc);
  CSelectObject select(source, bitmap);
  ::BitBlt(dc, x, y, width, height, source, 0, 0, SRCCOPY);
}

}  // namespace ostrel::ui
