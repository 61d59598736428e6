// The program's entry point: COM, the runtime locale, the common controls, the thread's
// message loop and the main window. The program takes no command line.
#include <windows.h>

#include <commctrl.h>
#include <objbase.h>

#include <clocale>

#include "ui/app/MainDlg.h"
#include "ui/toolkit/MessageLoop.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int show) {
  const HRESULT com = ::CoInitialize(nullptr);
  // Every 8-bit/UTF-16 conversion of PDF text in the runtime library uses code page 1252.
  std::setlocale(LC_ALL, "English");

  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_BAR_CLASSES | ICC_LISTVIEW_CLASSES};
  ::InitCommonControlsEx(&controls);

  int result = 1;
  {
    ostrel::ui::CMessageLoop loop;
    ostrel::app::CMainDlg window;
    if (window.Create({}) != nullptr) {
      ::ShowWindow(window, show);
      // The first frame is painted before the loop starts, not left to the system's
      // background (black under Wine) until the first paint message comes round.
      ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
      result = loop.Run();
    }
  }

  if (SUCCEEDED(com)) ::CoUninitialize();
  return result;
}
