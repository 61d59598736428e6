// Private messages of the main window, and the colours and texts both windows share.
#pragma once

#include <windows.h>

namespace ostrel::app {

// Sent by the worker thread (it waits for the answer): wParam = the 8-bit progress text
// (const char*), lParam = percent; the answer is 1 to go on, 0 to stop.
inline constexpr UINT WM_JOB_PROGRESS = WM_USER + 101;
// Posted by the worker thread when a job has ended.
inline constexpr UINT WM_LOAD_DONE = WM_USER + 102;
inline constexpr UINT WM_REBRAND_DONE = WM_USER + 103;
inline constexpr UINT WM_EXTRACT_DONE = WM_USER + 104;
// Posted by the window to itself: order the list again once an edit has completely ended.
inline constexpr UINT WM_RESORT = WM_USER + 110;

// Text and its ground have a contrast of 4.5:1 or more everywhere (WCAG AA).
// The text blue, on white: 4.7:1.
inline constexpr COLORREF kTextBlue = RGB(63, 114, 203);
// The column headers on their light band (5.9:1 where it is darkest).
inline constexpr COLORREF kHeaderBlue = RGB(38, 84, 166);
// Hover colour of links on white and the light bands (6.3:1 on white); pure red would give
// 4:1.
inline constexpr COLORREF kHoverRed = RGB(192, 0, 0);
// Hover colour of the links on the dark top band (5.2:1 on its navy).
inline constexpr COLORREF kHoverOnDark = RGB(243, 154, 30);
// A button's text under the mouse, on its light face (8:1).
inline constexpr COLORREF kButtonHover = RGB(11, 60, 140);
// The focus frame on white and light grounds (10:1).
inline constexpr COLORREF kFocusNavy = RGB(23, 58, 115);
inline constexpr COLORREF kWhite = RGB(255, 255, 255);
inline constexpr COLORREF kBlack = RGB(0, 0, 0);

inline constexpr const wchar_t* kProductTitle = L"Ostrel Vantry Edition v2.1";

}  // namespace ostrel::app
