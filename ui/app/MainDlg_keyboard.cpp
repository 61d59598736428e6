// CMainDlg: the keyboard — Tab stops and their order, the dialog keys, mnemonics and
// Ctrl+S, and where the focus goes.
#include "ui/app/MainDlg.h"

#include <cwctype>

namespace ostrel::app {
namespace {

// Alt + a letter presses a control; the letter is underlined in its text.
struct Mnemonic {
  wchar_t key;
  int id;
};
constexpr Mnemonic kMnemonics[] = {
    {L'P', CMainDlg::kPreviewButton}, {L'C', CMainDlg::kPreviewButton},
    {L'R', CMainDlg::kResetButton},   {L'X', CMainDlg::kExitButton},
    {L'B', CMainDlg::kRebrandButton}, {L'H', CMainDlg::kHideDuplicatesLink},
    {L'A', CMainDlg::kAboutLink},
};

}  // namespace

void CMainDlg::SetUpKeyboard() {
  // Every control the mouse can press is a Tab stop; the bands let Tab into their links.
  for (auto& button : m_buttons)
    button.SetFocusable(true);
  for (auto& label : m_headerLabels)
    label.SetFocusable(true);
  ui::CLinkLabel* links[] = {&m_hideLink, &m_aboutLink, &m_helpLink, &m_findOutMore};
  for (ui::CLinkLabel* link : links)
    link->SetFocusable(true);
  for (HWND band : {m_topBand.GetHwnd(), m_headerBand.GetHwnd()}) {
    ::SetWindowLongPtrW(band, GWL_EXSTYLE,
                        ::GetWindowLongPtrW(band, GWL_EXSTYLE) | WS_EX_CONTROLPARENT);
  }
  m_buttons[kPreviewButton - 1].SetMnemonic(0);  // Preview PDF, Cancel
  m_buttons[kResetButton - 1].SetMnemonic(0);    // Reset Values
  m_buttons[kExitButton - 1].SetMnemonic(1);     // Exit
  m_buttons[kRebrandButton - 1].SetMnemonic(2);  // Rebrand
  m_hideLink.SetMnemonic(0);
  m_aboutLink.SetMnemonic(0);

  // Tab follows the window's children from the top of their order: the buttons on the
  // left, the list's headers and the list, Rebrand below it, then the top band's links.
  const HWND order[] = {m_buttons[0], m_buttons[1],      m_buttons[2], m_hideLink,
                        m_headerBand, m_listView.Hwnd(), m_buttons[3], m_topBand};
  HWND previous = HWND_TOP;
  for (HWND window : order) {
    ::SetWindowPos(window, previous, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    previous = window;
  }
}

bool CMainDlg::PreTranslateMessage(MSG* message) {
  if (m_listView.PreTranslateMessage(message)) return true;
  const HWND window = GetHwnd();
  if (window == nullptr || (message->hwnd != window && !::IsChild(window, message->hwnd)))
    return false;
  // Alt + a letter: the key itself goes on to the system as any key does (so no menu mode is
  // left behind when Alt is released); the character it makes presses the control. Other
  // letters only beep: the window has no menu bar, and the system menu is Alt+Space.
  if (message->message == WM_SYSCHAR && ::IsWindowEnabled(window)) {
    const auto key = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(message->wParam)));
    if (key == L' ') return false;
    for (const Mnemonic& mnemonic : kMnemonics) {
      if (mnemonic.key != key) continue;
      if (mnemonic.id == kHideDuplicatesLink && !::IsWindowVisible(m_hideLink)) break;
      OnClick(mnemonic.id);
      return true;
    }
    if (std::iswalnum(static_cast<wint_t>(key))) {
      ::MessageBeep(MB_OK);
      return true;
    }
    return false;
  }
  if (message->message == WM_KEYDOWN && message->wParam == 'S' &&
      (::GetKeyState(VK_CONTROL) & 0x8000) != 0) {
    OnClick(kRebrandButton);
    return true;
  }
  // Tab, Shift+Tab and the arrows between the controls, Space on the focused one.
  return ::IsDialogMessageW(window, message) != FALSE;
}

HWND CMainDlg::FocusedChild() const {
  const HWND focus = ::GetFocus();
  return focus != nullptr && ::IsChild(GetHwnd(), focus) ? focus : nullptr;
}

void CMainDlg::RestoreFocus(HWND focus) {
  if (GetHwnd() == nullptr) return;
  // The system activates the owner again when a modal window goes, but may give the focus
  // to the frame itself, where no key does anything.
  if (::GetActiveWindow() != GetHwnd() && ::IsWindowEnabled(GetHwnd()))
    ::SetActiveWindow(GetHwnd());
  if (focus != nullptr && ::IsWindow(focus) && ::IsWindowVisible(focus) &&
      ::IsWindowEnabled(focus) && ::IsChild(GetHwnd(), focus)) {
    ::SetFocus(focus);
  } else if (m_state == SessionState::Ready) {
    m_listView.FocusList();
  } else {
    ::SetFocus(m_buttons[kPreviewButton - 1]);
  }
  m_lastFocus = FocusedChild();
}

void CMainDlg::OnActivate(bool active) {
  // The focus comes back where it was when the window is activated again.
  if (!active) {
    if (const HWND focus = FocusedChild()) m_lastFocus = focus;
    return;
  }
  RestoreFocus(m_lastFocus);
}

}  // namespace ostrel::app
