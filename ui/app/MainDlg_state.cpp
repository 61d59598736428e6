// CMainDlg: what each state shows, and the hint line.
#include "ui/app/MainDlg.h"

#include <cstdio>

#include "ui/app/AppMessages.h"

namespace ostrel::app {

// The row count matters only once the list is shown: 1 gives "1 Rebrandable Hyperlink Found",
// while 0 and 2 take the plural. The 64 characters hold the fixed words plus the longest int.
std::wstring CMainDlg::HeadingText(SessionState state, int rows) {
  if (state == SessionState::Starting || state == SessionState::Loading) return L"Ostrel";
  wchar_t text[64];
  std::swprintf(text, 64, L"%d Rebrandable Hyperlink%ls Found", rows, rows == 1 ? L"" : L"s");
  return text;
}

// The state changes only the preview button's hint, because that button doubles as Cancel outside
// Ready. An id without a hint gives an empty text, which clears the line.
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

// The state is stored before anything else because UpdateHint reads m_state rather than the
// argument, and OnClick uses it to choose between Preview and Cancel.
void CMainDlg::SetState(SessionState state) {
  m_state = state;
  const bool ready = state == SessionState::Ready;
  const bool jobRunning = state == SessionState::Loading || state == SessionState::Rebranding ||
                          state == SessionState::Extracting;
  const bool listShown = !(state == SessionState::Starting || state == SessionState::Loading);

  // ShowProgress never lowers the bar, so a job following one that ended at 100 would stay at 100
  // without this reset.
  if (jobRunning) m_progress.SetPosition(0, false);
  ::ShowWindow(m_progress, jobRunning ? SW_SHOWNA : SW_HIDE);
  ::EnableWindow(m_buttons[kResetButton - 1], ready);
  ::EnableWindow(m_buttons[kRebrandButton - 1], ready);
  if (ready) {
    ShowOutcome();
  } else {
    m_status.SetText(L"");
    ::ShowWindow(m_savedLink, SW_HIDE);
  }

  // Button ids start at 1 and the array at 0, hence the subtraction.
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

  // Layout follows the text and visibility changes above, so that it works from the new contents.
  Layout();
  m_headerBand.Layout();
  m_topBand.Layout();
  m_listView.UpdateColumnWidths();
  UpdateHint();
  ::RedrawWindow(GetHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
  // Ready: the keyboard starts on the list, on the row it was on (the first at the start).
  const HWND focus = ::GetFocus();
  // Focus moves only when no usable control holds it; a visible, enabled control keeps it.
  if (ready && (focus == nullptr || focus == GetHwnd() || !::IsWindowVisible(focus) ||
                !::IsWindowEnabled(focus))) {
    m_listView.FocusList();
  }
}

// A saved file named C:\out\a.pdf shows as the link "Saved a.pdf" with the entry name in brackets
// beside it. An outcome other than Saved or Cancelled shows the entry name alone.
void CMainDlg::ShowOutcome() {
  using Outcome = CRebrandSession::JobOutcome;
  const Outcome outcome = m_session.LastOutcome();
  const std::wstring entry = StatusTextInReady();
  if (outcome == Outcome::Saved) {
    const std::u16string& path = m_session.OutputPath();
    const size_t cut = path.find_last_of(u"\\/");
    const std::u16string name = cut == std::u16string::npos ? path : path.substr(cut + 1);
    m_savedLink.SetText((L"Saved " + std::wstring(name.begin(), name.end())).c_str());
    ::ShowWindow(m_savedLink, SW_SHOWNA);
    m_status.SetText((L"(" + entry + L")").c_str());
  } else {
    ::ShowWindow(m_savedLink, SW_HIDE);
    // The joined string is a temporary that lives until SetText returns, so its pointer is valid
    // for the call.
    m_status.SetText(outcome == Outcome::Cancelled ? (L"Cancelled (" + entry + L")").c_str()
                                                   : entry.c_str());
  }
}

void CMainDlg::UpdateHint() {
  SetHintText(HintText(m_hoveredId, m_state));
}

// The band is laid out again because the new hint may need a different width.
void CMainDlg::SetHintText(const std::wstring& text) {
  m_hint.SetText(text.c_str());
  m_topBand.Layout();
}

}  // namespace ostrel::app
