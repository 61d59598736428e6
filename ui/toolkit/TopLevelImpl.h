// CTopLevelImpl: a top-level frame window of the program.
//
// Derive the window class from it, give it a class name, handle its messages in OnMessage
// and build its children in the create hook:
//   class CMyFrame : public CTopLevelImpl {
//    protected:
//     WindowClassInfo GetWindowClassInfo() const override { return {L"Ostrel.MyFrame"}; }
//     bool OnCreate(const CREATESTRUCTW&) override {      // false fails the creation
//       m_link.Create({.parent = GetHwnd(), .text = L"About", .id = 11});
//       auto* box = new wxBoxSizer(VERTICAL);
//       box->Add(&m_link, 0, ALIGN_RIGHT | BORDER_RIGHT, 15);
//       SetSizerAndFit(box);
//       return true;
//     }
//     bool OnMessage(UINT message, WPARAM w, LPARAM l, LRESULT& result) override {
//       if (message == WM_NOTIFY) { ... return true; }
//       return CTopLevelImpl::OnMessage(message, w, l, result);
//     }
//     void AfterLayout() override { ... }                   // after each WM_SIZE layout
//   };
//   frame.Create({});   // no owner, default position and size; then ShowWindow
// Default styles: overlapped window with clip-children and clip-siblings; application
// window with window edge. When a frame that is neither a child nor a pop-up is destroyed
// it ends the message loop with code 1 (PostQuitMessage(1)).
#pragma once

#include "ui/toolkit/ToolkitWindow.h"

namespace ostrel::ui {

class CTopLevelImpl : public CToolkitWindow {
 protected:
  WindowClassInfo GetWindowClassInfo() const override { return {L"Ostrel.TopLevel"}; }
  DWORD GetDefaultStyle() const override {
    return WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
  }
  DWORD GetDefaultExStyle() const override { return WS_EX_APPWINDOW | WS_EX_WINDOWEDGE; }

  // Reflects static-text colour requests of its children back to them.
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
  LRESULT OnBaseMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  // Whether destroying the frame ends the thread's message loop.
  virtual bool EndsMessageLoopOnDestroy() const { return true; }
};

}  // namespace ostrel::ui
