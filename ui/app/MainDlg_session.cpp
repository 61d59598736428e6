// CMainDlg: the session's side of the window — start-up, the owner operations, the private
// messages, the buttons that start and cancel jobs, and the list view as the table's view.
#include "ui/app/MainDlg.h"

#include <commdlg.h>
#include <shellapi.h>

#include <algorithm>

#include "session/MessageTexts.h"
#include "ui/app/AppMessages.h"
#include "ui/app/MessageDialog.h"

namespace ostrel::app {
namespace {

std::wstring Wide(const std::u16string& text) {
  return std::wstring(text.begin(), text.end());
}
std::u16string U16(const std::wstring& text) {
  return std::u16string(text.begin(), text.end());
}

// Long enough for any path the save dialog can return.
constexpr DWORD kPathChars = 32768;

}  // namespace

bool CMainDlg::StartSession() {
  std::wstring path(kPathChars, L'\0');
  const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), kPathChars);
  if (length == 0 || length >= kPathChars) return false;
  path.resize(length);
  if (!m_session.Start(U16(path))) return false;
  m_findOutMore.SetTarget(Wide(m_session.AffiliateAddress()).c_str());
  return true;
}

// --- Owner operations ---

void CMainDlg::ShowProgress(const std::u16string& text, int position) {
  // The engine reports thousands of times per job, mostly with the same text and position:
  // only what changed is redrawn, and only a new text (a new best size for the status line)
  // lays the window out again. Otherwise the reports would keep the window thread too busy
  // to paint or to see the Cancel button. A notice keeps the line for a while.
  const std::wstring wide = Wide(text);
  if (wide != m_status.GetText() && ::GetTickCount64() >= m_noticeUntil) {
    m_status.SetText(wide.c_str());
    Layout();
  }
  // The bar never goes back while a job runs (SetState starts each job at 0).
  position = std::max(position, m_progress.GetPercent());
  if (position != m_progress.GetPercent()) {
    m_progress.SetPosition(position, true);
    ::UpdateWindow(m_progress);
  }
}

MessageAnswer CMainDlg::ShowMessage(const CSessionMessage& message) {
  const HWND focus = FocusedChild();
  const MessageAnswer answer = CMessageDialog::Show(GetHwnd(), message);
  RestoreFocus(focus);
  return answer;
}

void CMainDlg::ShowNotice(const std::u16string& text) {
  // A line in the status area, not a box: it needs no answer, and a box would outlive the
  // job it is about.
  m_status.SetText(Wide(text).c_str());
  m_noticeUntil = ::GetTickCount64() + kNoticeMs;
  Layout();
}

void CMainDlg::CloseWindow() {
  if (GetHwnd() != nullptr) ::SendMessageW(GetHwnd(), WM_CLOSE, 0, 0);
}

void CMainDlg::PostCompletion(CompletionKind kind) {
  UINT message = WM_LOAD_DONE;
  if (kind == CompletionKind::Extract) message = WM_EXTRACT_DONE;
  if (kind == CompletionKind::Rebrand) message = WM_REBRAND_DONE;
  ::PostMessageW(GetHwnd(), message, 0, 0);
}

bool CMainDlg::SendProgress(const std::string& text, int percent) {
  // The engine reports up to several times per object it reads, mostly the same stage and
  // percentage again. A report that repeats the previous one within kProgressRepeatMs is
  // answered as the previous one was, without a round trip: otherwise the worker's sent
  // messages would follow each other so closely that the window thread never got to its
  // input and paint messages, and Cancel could not be pressed during a load. Every report
  // that changes the stage or the percentage, or comes later, still waits for the window
  // thread's answer; a refusal is never reused.
  const ULONGLONG now = ::GetTickCount64();
  if (m_lastProgress.answer && percent == m_lastProgress.percent && text == m_lastProgress.text &&
      now - m_lastProgress.tick < kProgressRepeatMs) {
    return true;
  }
  // The worker waits here until the window thread has shown the report and answered.
  const bool answer =
      ::SendMessageW(GetHwnd(), WM_JOB_PROGRESS, reinterpret_cast<WPARAM>(text.c_str()),
                     static_cast<LPARAM>(percent)) != 0;
  m_lastProgress = {text, percent, ::GetTickCount64(), answer};
  return answer;
}

LRESULT CMainDlg::OnSessionMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_JOB_PROGRESS: {
      const char* text = reinterpret_cast<const char*>(wParam);
      return m_session.OnProgress(text != nullptr ? text : "", static_cast<int>(lParam)) ? 1 : 0;
    }
    case WM_LOAD_DONE:
      m_session.OnLoadDone();
      return 0;
    case WM_REBRAND_DONE:
      m_session.OnRebrandDone();
      return 0;
    case WM_EXTRACT_DONE:
      m_session.OnExtractDone();
      return 0;
    case WM_RESORT:
      m_session.Table().ApplySort();
      return 0;
    default:
      return 0;
  }
}

// --- Buttons, links and headers ---

void CMainDlg::OnClick(int id) {
  // Whatever was being typed ends first and is kept: every button acts on it.
  m_listView.CommitEdit();
  CHyperlinkTable& table = m_session.Table();
  switch (id) {
    case kPreviewButton:
      if (m_state == SessionState::Ready) {
        Preview();
      } else {
        m_session.Cancel();
      }
      break;
    case kResetButton:
      m_session.ResetValues();
      break;
    case kExitButton:
      ::SendMessageW(GetHwnd(), WM_CLOSE, 0, 0);
      break;
    case kRebrandButton:
      if (m_state == SessionState::Ready) Rebrand();
      break;
    case kHideDuplicatesLink:
      ToggleHideDuplicates(true);
      break;
    case kHideDuplicatesCheck:
      ToggleHideDuplicates(false);
      break;
    case kValueHeader:
      table.SortByValueColumn();
      break;
    case kTypeHeader:
      table.SortByTypeColumn();
      break;
    case kPageHeader:
      table.SortByPageColumn();
      break;
    case kAboutLink:
      OpenAbout();
      break;
    case kSavedLink:
      OpenSavedFolder();
      break;
    default:
      break;
  }
}

std::optional<std::u16string> CMainDlg::AskSavePath(const std::u16string& proposed) {
  const HWND focus = FocusedChild();
  std::optional<std::u16string> chosen = AskSavePathOnce(proposed);
  // The program file holds the document: the dialog comes again for another name.
  while (chosen && IsSameFile(*chosen, m_session.ProgramPath())) {
    m_session.RefuseSaveOverProgram();
    chosen = AskSavePathOnce(*chosen);
  }
  RestoreFocus(focus);
  return chosen;
}

std::optional<std::u16string> CMainDlg::AskSavePathOnce(const std::u16string& proposed) {
  std::wstring path(kPathChars, L'\0');
  const size_t copied = std::min<size_t>(proposed.size(), kPathChars - 1);
  std::copy_n(proposed.begin(), copied, path.begin());

  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = GetHwnd();
  dialog.lpstrFilter = L"PDF files\0*.pdf\0All Files\0*.*\0";
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = path.data();
  dialog.nMaxFile = kPathChars;
  dialog.lpstrDefExt = L"pdf";
  dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST;
  if (!::GetSaveFileNameW(&dialog)) return std::nullopt;
  path.resize(std::wcslen(path.c_str()));
  return U16(path);
}

void CMainDlg::Preview() {
  if (auto path = AskSavePath(m_session.ProposedPreviewName())) m_session.StartPreview(*path);
}

bool CMainDlg::IsSameFile(const std::u16string& one, const std::u16string& other) {
  // By identity (volume and file index), so that another spelling or a link is the same file.
  const auto identity = [](const std::u16string& path, BY_HANDLE_FILE_INFORMATION& info) {
    const HANDLE file = ::CreateFileW(Wide(path).c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    const bool known = ::GetFileInformationByHandle(file, &info) != FALSE;
    ::CloseHandle(file);
    return known;
  };
  BY_HANDLE_FILE_INFORMATION a{}, b{};
  return !one.empty() && !other.empty() && identity(one, a) && identity(other, b) &&
         a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
         a.nFileIndexLow == b.nFileIndexLow;
}

std::wstring CMainDlg::SelectInFolderArguments(const std::u16string& path) {
  // A Windows file name holds no quote, so the quoted path is one argument whatever it
  // holds (commas and spaces included).
  return L"/select,\"" + Wide(path) + L"\"";
}

void CMainDlg::OpenSavedFolder() {
  // The folder the file was saved in, with the file selected, as Explorer shows it.
  const std::u16string& path = m_session.OutputPath();
  if (path.empty() || path.find(u'"') != std::u16string::npos) return;
  ::ShellExecuteW(GetHwnd(), L"open", L"explorer.exe", SelectInFolderArguments(path).c_str(),
                  nullptr, SW_SHOWNORMAL);
}

void CMainDlg::ToggleHideDuplicates(bool fromLink) {
  // The check box flips itself when clicked; the link flips it here.
  if (fromLink) m_hideCheck.SetChecked(!m_hideCheck.IsChecked(), true);
  const bool on = m_hideCheck.IsChecked();
  if (!m_session.SetHideDuplicates(on)) m_hideCheck.SetChecked(!on, true);
  m_heading.SetText(HeadingText(m_state, RowCount()).c_str());
  m_topBand.Layout();
}

void CMainDlg::Rebrand() {
  int refusedRow = -1;
  if (!m_session.MayRebrand(&refusedRow)) {
    // The first row whose value cannot be written is where the user goes on.
    if (refusedRow >= 0) {
      m_listView.SelectRow(refusedRow);
      m_listView.FocusList();
      SetHintText(m_listView.RowHint(refusedRow));
    }
    return;
  }
  if (auto path = AskSavePath(m_session.ProposedRebrandName())) m_session.StartRebrand(*path);
}

LRESULT CMainDlg::OnQueryEndSession() {
  m_listView.CommitEdit();
  if (!m_session.IsJobRunning()) return m_session.CanClose() ? TRUE : FALSE;
  if (m_session.CanClose()) return TRUE;  // the job ended while the question was open
  if (!m_session.IsJobRunning()) return TRUE;
  // Yes cancelled the job; No leaves it running and the session open.
  if (!m_session.ExitRequested()) return FALSE;
  WaitForJobEnd();
  // Closed when the job ended, unless the user then chose to keep values never saved.
  return GetHwnd() == nullptr ? TRUE : FALSE;
}

void CMainDlg::WaitForJobEnd() {
  // The cancelled job still reports its progress (a sent message) and then posts its end:
  // both are handled here, so that the session is closed before the system ends the process.
  while (m_session.IsJobRunning() || m_session.ExitRequested()) {
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
    MSG message{};
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) {
        ::PostQuitMessage(static_cast<int>(message.wParam));
        return;
      }
      ::TranslateMessage(&message);
      ::DispatchMessageW(&message);
    }
    if (GetHwnd() == nullptr) return;
  }
}

// --- What the table holds ---

int CMainDlg::RowCount() const {
  return static_cast<int>(m_session.Table().VisibleRows().size());
}

std::wstring CMainDlg::StatusTextInReady() const {
  return Wide(m_session.EntryName());
}

}  // namespace ostrel::app
