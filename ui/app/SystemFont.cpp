#include "ui/app/SystemFont.h"

#include "ui/toolkit/Dpi.h"

namespace ostrel::app {

HFONT CreateMessageFont(int dpi) {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  // Windows 10 (1607) and later give the metrics for a DPI; before, they are the system's
  // and the height is scaled here.
  using ForDpi = BOOL(WINAPI*)(UINT, UINT, PVOID, UINT, UINT);
  static const auto forDpi = reinterpret_cast<ForDpi>(reinterpret_cast<void*>(
      ::GetProcAddress(::GetModuleHandleW(L"user32.dll"), "SystemParametersInfoForDpi")));
  bool scaled = false;
  if (forDpi != nullptr &&
      forDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, static_cast<UINT>(dpi))) {
    scaled = true;
  } else if (!::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
    ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof metrics.lfMessageFont,
                 &metrics.lfMessageFont);
  }
  LOGFONTW& font = metrics.lfMessageFont;
  if (!scaled) font.lfHeight = MulDiv(font.lfHeight, dpi, ui::GetSystemDpi());
  return ::CreateFontIndirectW(&font);
}

}  // namespace ostrel::app
