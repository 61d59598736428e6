// The DPI a window is shown at, where the system can say (Windows 10 1607 and later), else
// the screen's. Looked up at run time so that the program still starts on older systems.
#pragma once

#include <windows.h>

namespace ostrel::ui {

int GetWindowDpi(HWND window);
// The DPI the system metrics and stock objects are made for.
int GetSystemDpi();

}  // namespace ostrel::ui
