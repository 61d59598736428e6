// CControl: base of the program's owner-drawn child controls.
//
// A control is created as a child (style child | visible | clip-children | clip-siblings)
// with a creation-args struct:
//   m_label.Create({.parent = GetHwnd(), .text = L"Type", .id = 9});
// It notifies its parent with WM_NOTIFY (NM_CLICK, LN_MOUSEENTER, LN_MOUSELEAVE) and passes
// the notifications of its own children (WM_NOTIFY, WM_COMMAND, WM_DRAWITEM, the
// WM_CTLCOLOR* family, ...) on to its parent unchanged, so a link inside a band reaches the
// window that owns the band. A WM_CTLCOLOR* request of a child that answers it itself
// (reflection) stays with that child.
#pragma once

#include "ui/toolkit/ToolkitWindow.h"

namespace ostrel::ui {

class CControl : public CToolkitWindow {
 protected:
  DWORD GetDefaultStyle() const override {
    return WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
  }
  // Notification forwarding (the last of the own handlers).
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

  // Sends WM_NOTIFY with the code to the parent, from this window and its control ID.
  LRESULT SendNotify(int code);
};

// True for the messages a control passes from its children on to its parent.
bool IsForwardedNotification(UINT message);

}  // namespace ostrel::ui
