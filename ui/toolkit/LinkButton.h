// CLinkButton: a picture button made of three children — a background picture (which
// fixes the button's size), an icon picture at the left (icon spacing 15 by default) and a
// link label with the text, centred over the whole button. The label's notifications come
// from the button itself (its window and control ID): NM_CLICK, LN_MOUSEENTER and
// LN_MOUSELEAVE. Disabling the button greys its text. The icon is drawn above the label (it
// lets the mouse through); the text is centred in the room right of the icon.
//   m_exit.Create({.parent = GetHwnd(), .text = L"Exit", .id = 3});
//   m_exit.SetBackgroundBrush(whiteBrush);
//   m_exit.SetFont(guiFont);
//   m_exit.SetTextColor(RGB(0, 0, 0));
//   m_exit.SetHoverColor(RGB(255, 255, 255));
//   m_exit.SetBackground(buttonPicture, RGB(0, 0, 0));   // the button takes its size
//   m_exit.SetIcon(exitIcon, RGB(0, 0, 0));
#pragma once

#include "ui/toolkit/Control.h"
#include "ui/toolkit/LinkLabel.h"
#include "ui/toolkit/StaticBitmap.h"
#include "ui/toolkit/layout/SizerItem.h"

namespace ostrel::ui {

class CLinkButton : public CControl {
  // The icon lies above the text label (or the label would paint over it) but lets the mouse
  // through to the label, so the whole button stays one link.
  class CIconPicture : public CStaticBitmap {
   protected:
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
  };

 public:
  // Control ID of the inner label.
  static constexpr int kLabelId = 1;

  // Sets the background picture (not owned); the button's minimum and maximum size become
  // the picture's size, the button is fitted to it and the label covers it.
  void SetBackground(HBITMAP bitmap, COLORREF transparentColor);
  // Sets the icon picture (not owned); its size becomes the icon's minimum size.
  void SetIcon(HBITMAP bitmap, COLORREF transparentColor);
  void SetIconSpacing(int pixels);
  int GetIconSpacing() const { return m_iconSpacing; }

  void SetText(const wchar_t* text) { m_text.SetText(text); }
  const std::wstring& GetText() const { return m_text.GetText(); }
  void SetTextColor(COLORREF color) { m_text.SetTextColor(color); }
  void SetHoverColor(COLORREF color) { m_text.SetHoverColor(color); }
  void SetFont(HFONT font) { m_text.SetFont(font); }
  void SetMnemonic(int index) { m_text.SetMnemonic(index); }
  // The button's brush is also the background picture's.
  void SetBackgroundBrush(HBRUSH brush) override;

  CLinkLabel& GetLabel() { return m_text; }
  CStaticBitmap& GetBackgroundPicture() { return m_background; }
  CStaticBitmap& GetIconPicture() { return m_icon; }

 protected:
  WindowClassInfo GetWindowClassInfo() const override { return {L"Ostrel.LinkButton"}; }
  bool OnCreate(const CREATESTRUCTW& create) override;
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
  // The label covering the button shows the focus.
  void OnFocusChanged(bool focused) override {
    m_text.SetFocusCue(focused, 4 * m_text.GetFocusCueWidth());
  }

 private:
  void PlaceText();
  int m_iconSpacing = 15;
  CStaticBitmap m_background;
  CIconPicture m_icon;
  CLinkLabel m_text;
  wxSizerItem* m_iconItem = nullptr;  // owned by the background picture's sizer
};

}  // namespace ostrel::ui
