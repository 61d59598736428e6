// CMainDlg: what each state shows, and the hint line.
#include "ui/app/MainDlg.h"

#include <cstdio>

#include "session/MessageTexts.h"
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

std::wstring CMainDlg::HintText(int hoveredId, SessionState state) {
  const auto wide = [](const char16_t* text) {
    return std::wstring(text, text + std::char_traits<char16_t>::length(text));
  };
  switch (hoveredId) {
    case kPreviewButton:
      return wide(state == SessionState::Ready ? texts::kHintPreview : texts::kHintCancel);
    case kResetButton:
      return wide(texts::kHintReset);
    case kExitButton:
      return wide(texts::kHintExit);
    case kRebrandButton:
      return wide(texts::kHintRebrand);
    case kHideDuplicatesLink:
    case kHideDuplicatesCheck:
      return wide(texts::kHintHideDuplicates);
    default:
      return L"";
  }
}

void CMainDlg::SetState(SessionState state) {
  const SessionState previous = m_state;
  m_state = state;
  m_noticeUntil = 0;
  const bool ready = state == SessionState::Ready;
  const bool jobRunning = state == SessionState::Loading || state == SessionState::Rebranding ||
                          state == SessionState::Extracting;
  const bool listShown = !(state == SessionState::Starting || state == SessionState::Loading);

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

  ui::CLinkButton& preview = m_buttons[kPreviewButton - 1];
  preview.SetIcon(ready ? m_iconPreview.Get() : m_iconCancel.Get(), kBlack);
  preview.SetText(ready ? L"Preview PDF" : L"Cancel");

  m_heading.SetText(HeadingText(state, RowCount()).c_str());
  const int show = listShown ? SW_SHOWNA : SW_HIDE;
  // The list takes the instructions' place: put there before it shows, so that its first
  // frame is not drawn (scroll bars and all) where it stood before the layout.
  if (listShown && !::IsWindowVisible(m_listView.Hwnd()) && ::IsWindowVisible(m_instructions)) {
    RECT place{};
    ::GetWindowRect(m_instructions, &place);
    ::MapWindowPoints(nullptr, GetHwnd(), reinterpret_cast<POINT*>(&place), 2);
    ::SetWindowPos(m_listView.Hwnd(), nullptr, place.left, place.top, place.right - place.left,
                   place.bottom - place.top, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    m_listView.UpdateColumnWidths();
  }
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
  // Ready: the keyboard starts on the list, on the row it was on (the first at the start);
  // after a job, it stays where it was (the Cancel button is Preview PDF again).
  const HWND focus = ::GetFocus();
  if (ready && (previous == SessionState::Loading || focus == nullptr || focus == GetHwnd() ||
                !::IsWindowVisible(focus) || !::IsWindowEnabled(focus))) {
    m_listView.FocusList();
  }
}

void CMainDlg::ShowOutcome() {
  using Outcome = CRebrandSession::JobOutcome;
  const Outcome outcome = m_session.LastOutcome();
  const std::wstring entry = StatusTextInReady();
  if (outcome == Outcome::Saved) {
    const std::u16string& path = m_session.OutputPath();
    const size_t cut = path.find_last_of(u"\\/");
    const std::u16string name = cut == std::u16string::npos ? path : path.substr(cut + 1);
    const std::u16string saved = texts::SavedLink(name);
    m_savedLink.SetText(std::wstring(saved.begin(), saved.end()).c_str());
    ::ShowWindow(m_savedLink, SW_SHOWNA);
    m_status.SetText((L"(" + entry + L")").c_str());
  } else {
    ::ShowWindow(m_savedLink, SW_HIDE);
    const std::u16string cancelled =
        texts::CancelledStatus(std::u16string(entry.begin(), entry.end()));
    m_status.SetText(outcome == Outcome::Cancelled
                         ? std::wstring(cancelled.begin(), cancelled.end()).c_str()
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
