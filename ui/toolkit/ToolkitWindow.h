// CToolkitWindow: what every window of the program is made of — the raw window
// (CWindowBase), the layout part (wxWindowImpl), double-buffered painting
// (CDoubleBufferImpl) and the background step (CTransparentWindowImpl) — and the order in
// which they see a message:
//   1. OnMessage: the class's own handlers. A derived class handles what it wants and calls
//      its base class's OnMessage for the rest (so CModalWindowImpl's handlers, or a
//      control's notification forwarding, come right after the class's own).
//   2. the layout part (ProcessLayoutMessage),
//   3. the double-buffer part (WM_ERASEBKGND, WM_PAINT, WM_PRINTCLIENT),
//   4. the transparent part (WM_DRAWBACKGROUND, WM_MOVE),
//   5. OnBaseMessage: the frame's or control's base handling, then DefaultProc.
// Painting: DoPaint = background step + PaintContent. DrawLayer (what a transparent child
// sees behind it) is DoPaint unless a class says otherwise.
#pragma once

#include <windows.h>

#include "ui/toolkit/DoubleBufferImpl.h"
#include "ui/toolkit/TransparentWindowImpl.h"
#include "ui/toolkit/WindowBase.h"
#include "ui/toolkit/WindowImpl.h"

namespace ostrel::ui {

class CToolkitWindow : public CWindowBase,
                       public wxWindowImpl,
                       public CDoubleBufferImpl,
                       public CTransparentWindowImpl {
 public:
  void DoPaint(HDC dc) override;

 protected:
  // The class's own message handlers: true when handled, with the answer in result.
  virtual bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    return false;
  }
  // The last stage. Default: DefaultProc.
  virtual LRESULT OnBaseMessage(UINT message, WPARAM wParam, LPARAM lParam);
  // The content drawn after the background step. Default: nothing.
  virtual void PaintContent(HDC dc) {}
  void DrawLayer(HDC dc) override { DoPaint(dc); }

  // Sends a WM_CTLCOLOR* message that came from a child back to that child (as
  // OCM_CTLCOLOR*); true when the child answered with a brush.
  bool ReflectColorMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
  RECT GetClientRect() const;

 private:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) final;
};

}  // namespace ostrel::ui
