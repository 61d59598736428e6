/*
 * Answers the messages that tie a window to its layout: it attaches on creation, lays out on
 * resize and supplies the track limits.
 */
#include "ui/toolkit/WindowImpl.h"

namespace ostrel::ui {

bool wxWindowImpl::ProcessLayoutMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                        LRESULT& result) {
  switch (message) {
    case WM_CREATE:
      result = 0;
      if (GetHandle() == nullptr && !Attach(window)) return true;
      if (!OnCreate(*reinterpret_cast<const CREATESTRUCTW*>(lParam))) {
        Detach();
        result = -1;
      }
      return true;
    case WM_DESTROY:
      if (GetHandle() != nullptr) Detach();
      return false;
    case WM_SIZE:
      // Minimising is skipped, so the children keep their places from the last real size.
      if (wParam == SIZE_RESTORED || wParam == SIZE_MAXIMIZED) {
        Layout();
        AfterLayout();
      }
      return false;
    case WM_GETMINMAXINFO: {
      auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
      // Windows has already filled info with its defaults; -1 marks a limit as unset and leaves
      // that default in place.
      if (GetMinWidth() != -1) info->ptMinTrackSize.x = GetMinWidth();
      if (GetMinHeight() != -1) info->ptMinTrackSize.y = GetMinHeight();
      if (GetMaxWidth() != -1) info->ptMaxTrackSize.x = GetMaxWidth();
      if (GetMaxHeight() != -1) info->ptMaxTrackSize.y = GetMaxHeight();
      result = 0;
      return true;
    }
    default:
      return false;
  }
}

}  // namespace ostrel::ui
