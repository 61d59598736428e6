// CLinkLabel: a label that behaves like a hyperlink.
//
// When the mouse enters it, its text takes the hover colour, the hand cursor is shown (unless
// switched off with SetHandCursor(false)) and the parent gets LN_MOUSEENTER; when the mouse
// leaves, the colour comes back and the parent gets LN_MOUSELEAVE. A press and a release
// inside it is a click: with a target address the address is opened in the browser (the
// shell's "open" verb) and nothing is sent, without one the parent gets NM_CLICK. Releasing
// outside after pressing inside does nothing.
//   m_about.Create({.parent = band, .text = L"About Ostrel", .id = 11});
//   m_about.SetTransparent(true);
//   m_about.SetTextColor(RGB(255, 255, 255));
//   m_about.SetHoverColor(RGB(255, 0, 0));
//   m_help.SetTarget(helpAddress);         // opened on click, no NM_CLICK
#pragma once

#include <functional>
#include <string>

#include "ui/toolkit/Label.h"

namespace ostrel::ui {

class CLinkLabel : public CLabel {
 public:
  // Opens a target address. The default opener uses the shell's "open" verb for http and
  // https addresses and refuses anything else (no programs or files are started from a
  // link). Returns whether the address was handed on.
  using Opener = std::function<bool(HWND owner, const std::wstring& target)>;

  // State bits.
  static constexpr int kHandCursor = 1;
  static constexpr int kHot = 2;
  static constexpr int kPressed = 4;

  // The colour of the text when the mouse is not over the link (while it is, the colour is
  // taken up when the mouse leaves).
  void SetTextColor(COLORREF color);
  void SetTarget(const wchar_t* target) { m_target = target != nullptr ? target : L""; }
  const std::wstring& GetTarget() const { return m_target; }
  void SetHoverColor(COLORREF color) { m_hoverColor = color; }
  COLORREF GetHoverColor() const { return m_hoverColor; }
  void SetHandCursor(bool hand);
  int GetState() const { return m_state; }
  // Ends the hover state when the mouse is no longer over the link (a window that opened
  // over it took the leave notice).
  void Unhover();

  // Replaces the process-wide opener (tests: no browser); returns the previous one. An empty
  // function puts the default back.
  static Opener SetOpenerForTesting(Opener opener);
  // The default opener (http and https only).
  static bool OpenInBrowser(HWND owner, const std::wstring& target);

 protected:
  WindowClassInfo GetWindowClassInfo() const override {
    return {L"Ostrel.LinkLabel", CS_HREDRAW | CS_VREDRAW};
  }
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
  // Space or Enter: as a click.
  void OnKeyActivate() override { Activate(); }

 private:
  void Activate();
  void OnMouseEnter();
  void OnMouseLeave();
  void OnButtonUp(LPARAM lParam);

  std::wstring m_target;
  COLORREF m_hoverColor = ::GetSysColor(COLOR_MENUTEXT);
  COLORREF m_savedColor = 0;
  HCURSOR m_savedCursor = nullptr;
  bool m_cursorReplaced = false;
  int m_state = kHandCursor;
};

}  // namespace ostrel::ui
