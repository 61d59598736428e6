// CMessageLoop: the thread's message loop, with message filters.
//
// A loop becomes the thread's current loop when it is constructed and reinstates the
// previous one when it is destroyed, so a modal window can run a nested loop of its own:
//   CMessageLoop loop;                       // the program's loop
//   CMainDlg window;                         // registers itself as a filter in OnCreate:
//                                            // CMessageLoop::GetCurrent()->AddMessageFilter(this)
//   window.Create({...}); ::ShowWindow(window, show);
//   return loop.Run();                       // the code of the WM_QUIT that ended it
// Before a message is dispatched, the filters (last added first) see it; a filter that
// returns true consumes it.
#pragma once

#include <windows.h>

#include <vector>

namespace ostrel::ui {

class IMessageFilter {
 public:
  virtual bool PreTranslateMessage(MSG* message) = 0;

 protected:
  ~IMessageFilter() = default;
};

class CMessageLoop {
 public:
  CMessageLoop();
  CMessageLoop(const CMessageLoop&) = delete;
  CMessageLoop& operator=(const CMessageLoop&) = delete;
  ~CMessageLoop();

  // The thread's current loop, or null.
  static CMessageLoop* GetCurrent();

  void AddMessageFilter(IMessageFilter* filter);
  // False when the filter was not registered.
  bool RemoveMessageFilter(IMessageFilter* filter);

  // Runs until WM_QUIT and returns its exit code (-1 when getting a message failed).
  int Run();

 private:
  bool PreTranslateMessage(MSG* message);

  CMessageLoop* m_previous;
  std::vector<IMessageFilter*> m_filters;
};

}  // namespace ostrel::ui
