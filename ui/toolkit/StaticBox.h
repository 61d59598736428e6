// CStaticBox: a group box (the platform "BUTTON" class with BS_GROUPBOX) whose background is
// the background step. When the box asks for its static-text colours, it answers itself (the
// request is reflected back to it): its text colour when one is set, and its background
// brush. It draws nothing for transparent children. Use it with wxStaticBoxSizer. The box
// puts itself at the bottom of its siblings' z-order when it is created and whenever it is
// moved or sized (laid out), so the controls inside its frame are drawn over it rather than
// hidden by its background.
#pragma once

#include "ui/toolkit/Control.h"

namespace ostrel::ui {

class CStaticBox : public CControl {
 public:
  // CLR_INVALID: the platform's colour.
  void SetTextColor(COLORREF color);
  COLORREF GetTextColor() const { return m_textColor; }

 protected:
  WindowClassInfo GetWindowClassInfo() const override {
    return {L"Ostrel.StaticBox", 0, nullptr, L"BUTTON"};
  }
  DWORD GetDefaultStyle() const override { return CControl::GetDefaultStyle() | BS_GROUPBOX; }
  bool OnCreate(const CREATESTRUCTW& create) override;
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
  void PaintContent(HDC dc) override;
  void DrawLayer(HDC dc) override {}

 private:
  COLORREF m_textColor = CLR_INVALID;
};

}  // namespace ostrel::ui
