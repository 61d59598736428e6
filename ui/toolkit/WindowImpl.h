// wxWindowImpl: the layout part of a window class the program creates, with its messages.
//
// ProcessLayoutMessage answers, after the class's own handlers:
//   WM_CREATE        attach to the new window, then run the create hook OnCreate; a hook
//                    that returns false detaches and makes the creation fail (-1). When
//                    attaching fails the message returns 0 without calling the hook.
//   WM_DESTROY       detach (not handled: the other parts still see it)
//   WM_SIZE          Layout when restored or maximised, then AfterLayout (not handled)
//   WM_GETMINMAXINFO minimum and maximum track size from the set minimum and maximum size
#pragma once

#include <windows.h>

#include "ui/toolkit/WindowImplBase.h"

namespace ostrel::ui {

class wxWindowImpl : public wxWindowImplBase {
 protected:
  // The create hook: build children, sizers, ... Return false to fail the creation.
  virtual bool OnCreate(const CREATESTRUCTW& create) { return true; }
  // Runs after WM_SIZE has laid the window out again.
  virtual void AfterLayout() {}

  // True when the message was handled; result holds the answer then.
  bool ProcessLayoutMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                            LRESULT& result);
};

}  // namespace ostrel::ui
