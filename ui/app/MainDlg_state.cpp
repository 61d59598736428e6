// CMainDlg: what each state shows, and the hint line.
#include "ui/app/MainDlg.h"

#include <cstdio>

#include "ui/app/AppMessages.h"

namespace ostrel::app {

std::wstring CMainDlg::HeadingText(SessionState state, int rows) {
  if (state == SessionState::Starting || state == SessionState::Loading) return L"Ostrel";
  wchar_t text[64];
  std::swprintf(text, 64, L"%d Rebrandable Hyperlink%ls Found", rows, rows == 1 ? L"" : L"s");
  return text;
}

std::wstring CMainDlg::HintText(int hoveredId, SessionState state) {
  switch (hoveredId) {
    case kPreviewButton:
      return state == SessionState::Ready ? L"Preview the Unbranded PDF" : L"Cancel operation";
    case kResetButton:
      return L"Undo my Changes";
    case kExitButton:
      return L"Exit Ostrel";
    case kRebrandButton:
      return L"Rebrand Your PDF!";
    case kHideDuplicatesLink:
    case kHideDuplicatesCheck:
      return L"Hide duplicated hyperlinks";
    default:
      return L"";
  }
}

void CMainDlg::SetState(SessionState state) {
  m_state = state;
  const bool ready = state == SessionState::Ready;
  const bool jobRunning = state == SessionState::Loading || state == SessionState::Rebranding ||
                          state == SessionState::Extracting;
  const bool listShown = !(state == SessionState::Starting || state == SessionState::Loading);

  ::ShowWindow(m_progress, jobRunning ? SW_SHOWNA : SW_HIDE);
  ::EnableWindow(m_buttons[kResetButton - 1], ready);
  ::EnableWindow(m_buttons[kRebrandButton - 1], ready);
  m_status.SetText(ready ? StatusTextInReady().c_str() : L"");

  ui::CLinkButton& preview = m_buttons[kPreviewButton - 1];
  preview.SetIcon(ready ? m_iconPreview.Get() : m_iconCancel.Get(), kBlack);
  preview.SetText(ready ? L"Preview PDF" : L"Cancel");

  m_heading.SetText(HeadingText(state, RowCount()).c_str());
  const int show = listShown ? SW_SHOWNA : SW_HIDE;
  ::ShowWindow(m_instructions, listShown ? SW_HIDE : SW_SHOWNA);
  ::ShowWindow(m_listView.Hwnd(), show);
  ::ShowWindow(m_hideCheck, show);
  ::ShowWindow(m_hideLink, show);
  for (auto& label : m_headerLabels)
    ::ShowWindow(label, show);
  for (int i = 0; i < 3; ++i)
    ::ShowWindow(m_listView.SortArrow(i), show);

  Layout();
  m_headerBand.Layout();
  m_topBand.Layout();
  m_listView.UpdateColumnWidths();
  UpdateHint();
  ::RedrawWindow(GetHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
}

void CMainDlg::UpdateHint() {
  SetHintText(HintText(m_hoveredId, m_state));
}

void CMainDlg::SetHintText(const std::wstring& text) {
  m_hint.SetText(text.c_str());
  m_topBand.Layout();
}

}  // namespace ostrel::app
