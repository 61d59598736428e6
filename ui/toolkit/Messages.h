// Private messages and notification codes shared by the program's windows.
#pragma once

#include <windows.h>

namespace ostrel::ui {

// Sent by a transparent window to its parent: wParam = the requesting child window,
// lParam = the device context to draw into. The parent draws its own layer so that it lines
// up with the child's position and answers 1.
inline constexpr UINT WM_DRAWBACKGROUND = WM_APP + 1;

// Notification codes (WM_NOTIFY) a control sends to its parent, besides NM_CLICK (-2).
inline constexpr int LN_MOUSEENTER = -80;
inline constexpr int LN_MOUSELEAVE = -81;

// A WM_CTLCOLOR* message a window received from a child, reflected back to that child.
// A child that wants to choose its own colours answers it with a brush.
inline constexpr UINT OCM_BASE = WM_USER + 0x1C00;
inline constexpr UINT OCM_CTLCOLORSTATIC = OCM_BASE + WM_CTLCOLORSTATIC;

}  // namespace ostrel::ui
