// CLabel: a line (or lines) of text drawn with the label's font and colours.
//
//   m_hint.Create({.parent = band, .text = L""});
//   m_hint.SetTransparent(true);          // shows the band behind the text
//   m_hint.SetTextColor(RGB(0, 0, 0));
//   m_hint.SetFont(guiFont);              // WM_SETFONT; invalidates the best size
//   m_hint.SetText(L"Exit Ostrel");       // WM_SETTEXT; invalidates the best size, redraws
// Its best size is the extent of its text (an empty text: width 0, one line high). The text
// is drawn in the current text colour when enabled and in the disabled colour otherwise, with
// the text format (DrawText flags, default 0: left, top). Mouse messages are relayed to the
// label's tooltip control (AddToolTip).
#pragma once

#include <string>

#include "ui/toolkit/Control.h"

namespace ostrel::ui {

class CLabel : public CControl {
 public:
  void SetText(const wchar_t* text);
  const std::wstring& GetText() const { return m_text; }
  void SetTextColor(COLORREF color);
  COLORREF GetTextColor() const { return m_textColor; }
  void SetDisabledColor(COLORREF color);
  COLORREF GetDisabledColor() const { return m_disabledColor; }
  void SetTextFormat(UINT format);
  UINT GetTextFormat() const { return m_textFormat; }
  // The font is not owned.
  void SetFont(HFONT font, bool redraw = true);
  HFONT GetFont() const { return m_font; }

  // Leaves this many pixels free at the left of the text's box (a button's icon is there).
  void SetTextInset(int left);

  // Underlines the character at index as the keyboard shortcut (-1: none). The text
  // itself, as the window holds it, is unchanged.
  void SetMnemonic(int index);
  // Draws a focus rectangle inset by the given pixels, as when the label has the focus
  // (for a control made of labels, such as a button).
  void SetFocusCue(bool shown, int inset = 0);
  // The focus rectangle: a solid frame of this colour and width (default black, 1 pixel),
  // chosen to stand out from the label's ground.
  void SetFocusCueStyle(COLORREF color, int width);
  int GetFocusCueWidth() const { return m_focusWidth; }

  // Registers the whole label with its tooltip control under the text (copied).
  bool AddToolTip(const wchar_t* text);
  HWND GetToolTip() const { return m_toolTip; }

 protected:
  WindowClassInfo GetWindowClassInfo() const override {
    return {L"Ostrel.Label", CS_HREDRAW | CS_VREDRAW};
  }
  // Keeps the creation text and creates the tooltip control.
  bool OnCreate(const CREATESTRUCTW& create) override;
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
  void PaintContent(HDC dc) override;
  wxSize DoGetBestSize() override;

  // The label's own messages other than the mouse relay (for derived classes).
  bool HandleLabelMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
  void RelayToToolTip(UINT message, WPARAM wParam, LPARAM lParam);
  // The colour the text is drawn in now (hover colours swap it).
  void SetCurrentColor(COLORREF color) { m_textColor = color; }

 private:
  HWND m_toolTip = nullptr;
  std::wstring m_text;
  COLORREF m_textColor = ::GetSysColor(COLOR_WINDOWTEXT);
  COLORREF m_disabledColor = ::GetSysColor(COLOR_GRAYTEXT);
  UINT m_textFormat = 0;
  HFONT m_font = nullptr;
  int m_textInset = 0;
  int m_mnemonic = -1;
  bool m_focusCue = false;
  int m_focusInset = 0;
  COLORREF m_focusColor = RGB(0, 0, 0);
  int m_focusWidth = 1;
};

}  // namespace ostrel::ui
