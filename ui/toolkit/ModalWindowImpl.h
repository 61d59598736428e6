// CModalWindowImpl: a top-level frame that runs modally over its owner.
//
//   CAboutDlg about(address);                   // derives from CModalWindowImpl
//   about.Create({.parent = mainWindow});       // owned by the main window
//   int result = about.DoModal(mainWindow);     // 2 when closed (Close, Escape, WM_CLOSE)
//
// DoModal disables the owner, runs a nested message loop whose only filter passes every
// message to the platform's dialog-message processing for this window (Tab, Enter for the
// default control, Escape), centres the window on its owner and shows it; when the window is
// closed the loop ends, the owner is enabled again, the window destroyed and the result
// returned. The program's own loop is suspended meanwhile and keeps running afterwards.
//
// Handlers (derived classes call CModalWindowImpl::OnMessage for what they do not handle):
//   WM_CLOSE while running: hide, end the nested loop, result 2
//   WM_KEYDOWN: Escape sends WM_CLOSE; every key-down is handled
//   WM_GETDLGCODE: DLGC_WANTALLKEYS
//   WM_COMMAND code 0: the default control's ID sends NM_CLICK with that ID to the window
//                      itself (Enter clicks the default control); IDCANCEL sends WM_CLOSE
//   DM_GETDEFID / DM_SETDEFID: the default control (DM_SETDEFID also focuses it)
// Destroying a modal window never ends the program's message loop.
#pragma once

#include "ui/toolkit/MessageLoop.h"
#include "ui/toolkit/TopLevelImpl.h"

namespace ostrel::ui {

class CModalWindowImpl : public CTopLevelImpl, public IMessageFilter {
 public:
  // The window must have been created. Returns the modal result, or -1 without a window.
  int DoModal(HWND owner);
  bool IsRunning() const { return m_running; }
  int GetModalResult() const { return m_modalResult; }
  int GetDefaultId() const { return m_defaultId; }

  bool PreTranslateMessage(MSG* message) override;

 protected:
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
  bool EndsMessageLoopOnDestroy() const override { return false; }

 private:
  bool m_running = false;
  int m_modalResult = 0;
  int m_defaultId = 0;
};

}  // namespace ostrel::ui
