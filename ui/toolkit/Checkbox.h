// CCheckbox: a check box drawn as one of two pictures (checked, unchecked), stretched like
// CStaticBitmap. A press and a release inside it toggles it, redraws it and sends NM_CLICK;
// hovering sends LN_MOUSEENTER and LN_MOUSELEAVE (the cursor is not changed).
// Best size: the checked picture's size, else the unchecked one's, else (-1, -1).
#pragma once

#include "ui/toolkit/Control.h"

namespace ostrel::ui {

class CCheckbox : public CControl {
 public:
  static constexpr int kHot = 1;
  static constexpr int kPressed = 2;
  static constexpr int kChecked = 4;

  // The pictures are not owned. Invalidates the best size.
  void SetPictures(HBITMAP checked, HBITMAP unchecked);
  void SetTransparentColor(COLORREF color);
  void SetChecked(bool checked, bool redraw = true);
  bool IsChecked() const { return (m_state & kChecked) != 0; }
  int GetState() const { return m_state; }

 protected:
  WindowClassInfo GetWindowClassInfo() const override {
    return {L"Ostrel.Checkbox", CS_HREDRAW | CS_VREDRAW};
  }
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
  void PaintContent(HDC dc) override;
  wxSize DoGetBestSize() override;
  // Space or Enter toggles, as a click does.
  void OnKeyActivate() override;

 private:
  HBITMAP m_checked = nullptr;
  HBITMAP m_unchecked = nullptr;
  COLORREF m_transparentColor = CLR_INVALID;
  int m_state = 0;
};

}  // namespace ostrel::ui
