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

inline constexpr COLORREF kTextBlue = RGB(63, 114, 203);
inline constexpr COLORREF kHoverRed = RGB(255, 0, 0);
inline constexpr COLORREF kWhite = RGB(255, 255, 255);
inline constexpr COLORREF kBlack = RGB(0, 0, 0);

inline constexpr const wchar_t* kProductTitle = L"Ostrel Vantry Edition v2.1";

}  // namespace ostrel::app
