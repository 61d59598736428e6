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
//
// A focusable control (SetFocusable) is a Tab stop: it redraws when it gains or loses the
// focus (showing a focus rectangle), and Space or Enter on it acts as a click.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include "ui/toolkit/ToolkitWindow.h"

namespace ostrel::ui {

class CControl : public CToolkitWindow {
 public:
  // Makes the control a Tab stop that the keyboard can press.
  void SetFocusable(bool focusable);
  bool HasFocus() const { return GetHwnd() != nullptr && ::GetFocus() == GetHwnd(); }

 protected:
  // Space or Enter while focused. Default: NM_CLICK to the parent.
  virtual void OnKeyActivate() { SendNotify(NM_CLICK); }
  virtual void OnFocusChanged(bool focused) {}

  DWORD GetDefaultStyle() const override {
    return WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
  }
  // Focus and keys of a focusable control, then notification forwarding (the last of the
  // own handlers).
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

  // Sends WM_NOTIFY with the code to the parent, from this window and its control ID.
  LRESULT SendNotify(int code);

 private:
  bool m_focusable = false;
};

// True for the messages a control passes from its children on to its parent.
bool IsForwardedNotification(UINT message);

}  // namespace ostrel::ui
