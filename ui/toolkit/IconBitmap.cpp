#include "ui/toolkit/IconBitmap.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "ui/toolkit/Gdi.h"

namespace ostrel::ui {
namespace {

// A top-down 32-bit section of width x height filled with one colour; its pixels in `bits`.
HBITMAP Section(HDC dc, int width, int height, uint32_t fill, uint32_t*& bits) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* pixels = nullptr;
  HBITMAP section = ::CreateDIBSection(dc, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
  bits = static_cast<uint32_t*>(pixels);
  if (section != nullptr) std::fill_n(bits, static_cast<size_t>(width) * height, fill);
  return section;
}

}  // namespace

HICON LoadIconOfSize(int id, int size, HMODULE module) {
  if (module == nullptr) module = ::GetModuleHandleW(nullptr);
  return static_cast<HICON>(
      ::LoadImageW(module, MAKEINTRESOURCEW(id), IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
}

HBITMAP IconBitmap(HICON icon, int width, int height, bool premultiplied) {
  if (icon == nullptr || width <= 0 || height <= 0) return nullptr;
  ICONINFO parts{};
  if (!::GetIconInfo(icon, &parts)) return nullptr;
  const wxSize own = GetBitmapSize(parts.hbmColor != nullptr ? parts.hbmColor : parts.hbmMask);
  const int iconHeight = parts.hbmColor != nullptr ? own.height : own.height / 2;
  if (parts.hbmColor != nullptr) ::DeleteObject(parts.hbmColor);
  if (parts.hbmMask != nullptr) ::DeleteObject(parts.hbmMask);
  const int x = (width - own.width) / 2;
  const int y = (height - iconHeight) / 2;

  // Drawn once on black and once on white: where the two differ, the icon lets the ground
  // through, which gives each pixel's alpha whatever form the icon has (alpha, mask or both).
  CClientDC screen(nullptr);
  CMemoryDC dc(screen);
  uint32_t* onBlack = nullptr;
  uint32_t* onWhite = nullptr;
  CBitmap black(Section(dc, width, height, 0xFF000000u, onBlack));
  CBitmap white(Section(dc, width, height, 0xFFFFFFFFu, onWhite));
  if (!black || !white) return nullptr;
  for (HBITMAP ground : {black.Get(), white.Get()}) {
    CSelectObject select(dc, ground);
    ::DrawIconEx(dc, x, y, icon, own.width, iconHeight, 0, nullptr, DI_NORMAL);
  }
  ::GdiFlush();
  uint32_t* out = nullptr;
  HBITMAP result = Section(dc, width, height, 0, out);
  if (result == nullptr) return nullptr;
  for (size_t i = 0; i < static_cast<size_t>(width) * height; ++i) {
    uint32_t pixel = 0;
    int alpha = 255;
    for (int shift : {0, 8, 16}) {
      const int b = static_cast<int>((onBlack[i] >> shift) & 0xFF);
      const int w = static_cast<int>((onWhite[i] >> shift) & 0xFF);
      alpha = std::min(alpha, 255 - (w - b));
    }
    alpha = std::clamp(alpha, 0, 255);
    for (int shift : {0, 8, 16}) {
      // On black the drawn colour is already multiplied by the alpha.
      int value = static_cast<int>((onBlack[i] >> shift) & 0xFF);
      if (!premultiplied) value = alpha == 0 ? 0 : std::min(255, value * 255 / alpha);
      value = std::min(value, premultiplied ? alpha : 255);
      pixel |= static_cast<uint32_t>(value) << shift;
    }
    out[i] = pixel | static_cast<uint32_t>(alpha) << 24;
  }
  return result;
}

}  // namespace ostrel::ui
