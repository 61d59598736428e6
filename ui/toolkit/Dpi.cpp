/*
 * Finds the DPI by asking user32 for the newer functions by name and falls back to the screen
 * device context. A missing function, a null window or a zero answer all lead to that fallback, so
 * callers get a positive number.
 */
#include "ui/toolkit/Dpi.h"

#include "ui/toolkit/Gdi.h"

namespace ostrel::ui {
namespace {

template <class Function>
Function User32Function(const char* name) {
  // This takes no reference on the module, so there is nothing to free.
  HMODULE user32 = ::GetModuleHandleW(L"user32.dll");
  return user32 != nullptr
             ? reinterpret_cast<Function>(reinterpret_cast<void*>(::GetProcAddress(user32, name)))
             : nullptr;
}

int ScreenDpi() {
  CClientDC screen(nullptr);
  const int dpi = ::GetDeviceCaps(screen, LOGPIXELSX);
  return dpi > 0 ? dpi : USER_DEFAULT_SCREEN_DPI;
}

}  // namespace

int GetWindowDpi(HWND window) {
  using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
  // The static makes the lookup happen once, and a failed lookup is remembered too.
  static const auto getDpiForWindow = User32Function<GetDpiForWindowFunction>("GetDpiForWindow");
  if (getDpiForWindow != nullptr && window != nullptr) {
    const UINT dpi = getDpiForWindow(window);
    if (dpi > 0) return static_cast<int>(dpi);
  }
  return ScreenDpi();
}

int GetSystemDpi() {
  using GetDpiForSystemFunction = UINT(WINAPI*)();
  static const auto getDpiForSystem = User32Function<GetDpiForSystemFunction>("GetDpiForSystem");
  if (getDpiForSystem != nullptr) {
    const UINT dpi = getDpiForSystem();
    if (dpi > 0) return static_cast<int>(dpi);
  }
  return ScreenDpi();
}

}  // namespace ostrel::ui
