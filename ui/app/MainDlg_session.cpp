// CMainDlg: the session's side of the window — start-up, the owner operations, the private
// messages, the buttons that start and cancel jobs, and the list view as the table's view.
#include "ui/app/MainDlg.h"

#include <commdlg.h>

#include <algorithm>

#include "ui/app/AppMessages.h"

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
  // to paint or to see the Cancel button.
  const std::wstring wide = Wide(text);
  if (wide != m_status.GetText()) {
    m_status.SetText(wide.c_str());
    Layout();
  }
  if (position != m_progress.GetPercent()) {
    m_progress.SetPosition(position, true);
    ::UpdateWindow(m_progress);
  }
}

MessageAnswer CMainDlg::ShowMessage(const std::u16string& text, const std::u16string& caption,
                                    MessageStyle style) {
  UINT flags = MB_OK;
  if (style == MessageStyle::OkForeground) flags = MB_OK | MB_SETFOREGROUND;
  if (style == MessageStyle::YesNo) flags = MB_YESNO;
  const int answer = ::MessageBoxW(GetHwnd(), Wide(text).c_str(), Wide(caption).c_str(), flags);
  if (answer == IDYES) return MessageAnswer::Yes;
  if (answer == IDNO) return MessageAnswer::No;
  return MessageAnswer::Ok;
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
      if (m_state == SessionState::Ready) table.ResetValues();
      break;
    case kExitButton:
      ::SendMessageW(GetHwnd(), WM_CLOSE, 0, 0);
      break;
    case kRebrandButton:
      if (m_state == SessionState::Ready) Rebrand();
      break;
    case kHideDuplicatesLink:
      m_hideCheck.SetChecked(!m_hideCheck.IsChecked(), true);
      table.SetHideDuplicates(m_hideCheck.IsChecked());
      break;
    case kHideDuplicatesCheck:
      table.SetHideDuplicates(m_hideCheck.IsChecked());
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
    default:
      break;
  }
}

std::optional<std::u16string> CMainDlg::AskSavePath(const std::u16string& proposed) {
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

void CMainDlg::Rebrand() {
  if (auto path = AskSavePath(m_session.ProposedRebrandName())) m_session.StartRebrand(*path);
}

// --- What the table holds ---

int CMainDlg::RowCount() const {
  return m_session.Table().RowCount();
}

std::wstring CMainDlg::StatusTextInReady() const {
  return Wide(m_session.EntryName());
}

bool CMainDlg::IsRowAnnotated(int row) const {
  const CHyperlinkTable& table = m_session.Table();
  return row >= 0 && row < table.RowCount() && table.Row(row).annotated;
}

void CMainDlg::BeginEditRow(int row) {
  CHyperlinkTable& table = m_session.Table();
  if (row < 0 || row >= table.RowCount()) return;
  const std::u16string text = table.BeginEdit(row);
  if (HWND edit = ListView_GetEditControl(m_list)) ::SetWindowTextW(edit, Wide(text).c_str());
}

bool CMainDlg::EndEditRow(int row, const wchar_t* text) {
  CHyperlinkTable& table = m_session.Table();
  if (row < 0 || row >= table.RowCount()) return false;
  std::optional<std::u16string> value;
  if (text != nullptr) value = U16(text);
  return table.EndEdit(row, value);
}

// --- The list view as the table's view ---

void CMainDlg::ShowRow(int item, int row, bool insert) {
  const CHyperlinkTable& table = m_session.Table();
  std::wstring value = Wide(table.Row(row).value);
  LVITEMW lv{};
  lv.mask = LVIF_TEXT | LVIF_IMAGE | (insert ? LVIF_PARAM : 0);
  lv.iItem = item;
  lv.pszText = value.data();
  lv.iImage = table.StateImage(row);
  lv.lParam = row;
  ::SendMessageW(m_list, insert ? LVM_INSERTITEMW : LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&lv));

  LVITEMW kind{};
  kind.mask = LVIF_IMAGE;
  kind.iItem = item;
  kind.iSubItem = 1;
  kind.iImage = table.KindImage(row);
  ::SendMessageW(m_list, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&kind));

  std::wstring page = Wide(table.PageText(row));
  LVITEMW pageItem{};
  pageItem.mask = LVIF_TEXT;
  pageItem.iItem = item;
  pageItem.iSubItem = 2;
  pageItem.pszText = page.data();
  ::SendMessageW(m_list, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&pageItem));
}

int CMainDlg::ItemOfRow(int row) const {
  LVFINDINFOW find{};
  find.flags = LVFI_PARAM;
  find.lParam = row;
  return static_cast<int>(::SendMessageW(m_list, LVM_FINDITEMW, static_cast<WPARAM>(-1),
                                         reinterpret_cast<LPARAM>(&find)));
}

void CMainDlg::OnRowsReset() {
  const std::vector<int>& rows = m_session.Table().VisibleRows();
  ::SendMessageW(m_list, WM_SETREDRAW, FALSE, 0);
  ListView_DeleteAllItems(m_list);
  for (size_t i = 0; i < rows.size(); ++i)
    ShowRow(static_cast<int>(i), rows[i], true);
  ListView_SetColumnWidth(m_list, 1, 70);
  ListView_SetColumnWidth(m_list, 2, 30);
  UpdateValueColumnWidth();
  ::SendMessageW(m_list, WM_SETREDRAW, TRUE, 0);
  ::InvalidateRect(m_list, nullptr, TRUE);
  m_hideCheck.SetChecked(m_session.Table().HideDuplicates(), true);
  OnSortArrowChanged();
}

void CMainDlg::OnRowsChanged(const std::vector<int>& rows) {
  for (int row : rows) {
    const int item = ItemOfRow(row);
    if (item >= 0) ShowRow(item, row, false);
  }
}

void CMainDlg::OnResortRequested() {
  ::PostMessageW(GetHwnd(), WM_RESORT, 0, 0);
}

void CMainDlg::OnSortArrowChanged() {
  for (auto& arrow : m_sortArrows)
    arrow.SetBitmap(nullptr, true);
  const SortArrowPlace place = m_session.Table().SortArrow();
  int index = -1;
  if (place.column == SortColumn::Value) index = 0;
  if (place.column == SortColumn::Type) index = 1;
  if (place.column == SortColumn::Page) index = 2;
  if (index < 0) return;
  HBITMAP picture =
      place.direction == SortDirection::Ascending ? m_sortAscending.Get() : m_sortDescending.Get();
  m_sortArrows[index].SetBitmap(picture, true);
}

}  // namespace ostrel::app
