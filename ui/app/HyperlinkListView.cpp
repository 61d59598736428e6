#include "ui/app/HyperlinkListView.h"

#include <windowsx.h>

#include <algorithm>

#include "resources/ResourceIds.h"
#include "session/MessageTexts.h"
#include "session/ValueCheck.h"
#include "ui/app/AppMessages.h"
#include "ui/app/DpiPictures.h"

namespace ostrel::app {
namespace {

// The numbers are both the insertion order of the columns and the sub-item indexes in hit tests
// and display requests, so they must stay in step with the column loop and its formats in Create.
constexpr int kValueColumn = 0;
constexpr int kKindColumn = 1;
constexpr int kPageColumn = 2;
// Widths are pixels at the default DPI and pass through Scale before use.
constexpr int kKindColumnWidth = 70;
constexpr int kPageColumnWidth = 30;
constexpr int kValueColumnSlack = 25;
constexpr UINT_PTR kToolId = 1;

using Cause = CValueFinding::Cause;

std::wstring Wide(std::u16string_view text) {
  return std::wstring(text.begin(), text.end());
}

// Copies text into a display buffer, cut to its size.
void CopyText(const std::wstring& text, wchar_t* buffer, int size) {
  // A size of 0 has to leave here, because size - 1 would become a huge unsigned number below.
  if (buffer == nullptr || size <= 0) return;
  // One place is kept for the terminator: with size 5, "example" is shown as "exam".
  const size_t count = std::min(text.size(), static_cast<size_t>(size - 1));
  std::copy_n(text.begin(), count, buffer);
  buffer[count] = L'\0';
}

void AppendLine(std::wstring& text, const std::wstring& line) {
  if (line.empty()) return;
  if (!text.empty()) text += L"\r\n";
  text += line;
}

}  // namespace

// The session is held by reference and has to outlive this object.
CHyperlinkListView::CHyperlinkListView(CRebrandSession& session) : m_session(session) {}

CHyperlinkListView::~CHyperlinkListView() {
  // The windows go with their parent; the image list is shared (not the list's to free).
  m_wrapper.Detach();
}

// Builds the arrows, the list, the editor and the tooltip in turn. SetDpi sends messages to each
// of them and therefore comes last.
void CHyperlinkListView::Create(const CreateArgs& args) {
  m_parent = args.parent;
  m_id = args.id;
  m_dpi = args.dpi;
  m_font = args.font;
  HINSTANCE instance = ui::GetModuleInstance();

  for (int i = 0; i < 3; ++i) {
    ui::CStaticBitmap& arrow = m_sortArrows[i];
    arrow.Create({.parent = args.headerBand, .id = args.firstArrowId + i});
    arrow.SetTransparent(true);
    arrow.SetTransparentColor(kBlack);
  }

  // Owner data: the list asks for what an item shows when it draws it. The list clips
  // its siblings so that the editor above it stays visible.
  m_list = ::CreateWindowExW(
      0, WC_LISTVIEWW, L"",
      WS_CHILD | WS_TABSTOP | WS_CLIPSIBLINGS | LVS_REPORT | LVS_SINGLESEL | LVS_OWNERDATA |
          LVS_NOCOLUMNHEADER | LVS_SHAREIMAGELISTS | LVS_SHOWSELALWAYS,
      0, 0, 0, 0, m_parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(m_id)), instance, nullptr);
  // Sub-item images are needed for the kind column, since a report list otherwise draws an image
  // in column 0 only.
  ListView_SetExtendedListViewStyle(
      m_list, LVS_EX_FULLROWSELECT | LVS_EX_SUBITEMIMAGES | LVS_EX_DOUBLEBUFFER);
  ListView_SetBkColor(m_list, kWhite);
  ListView_SetTextBkColor(m_list, kWhite);
  ListView_SetTextColor(m_list, kTextBlue);
  static const int kFormats[3] = {LVCFMT_LEFT, LVCFMT_CENTER, LVCFMT_CENTER};
  for (int i = 0; i < 3; ++i) {
    LVCOLUMNW column{};
    column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_SUBITEM;
    column.fmt = kFormats[i];
    // A provisional width: SetDpi at the end of Create sets the two narrow columns and fits the
    // value column to the rest.
    column.cx = 100;
    column.iSubItem = i;
    ::SendMessageW(m_list, LVM_INSERTCOLUMNW, i, reinterpret_cast<LPARAM>(&column));
  }
  m_wrapper.Attach(m_list);

  // The editor is a sibling of the list, not its child, so its WM_COMMAND goes to the parent,
  // which hands it to OnCommand. It is created without WS_VISIBLE and stays hidden until
  // StartEditing.
  m_editor = ::CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_BORDER | ES_AUTOHSCROLL, 0, 0, 0, 0,
                               m_parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(EditorId())),
                               instance, nullptr);

  m_tooltip =
      ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                        WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT, m_parent, nullptr, instance, nullptr);
  // One tool for the whole list; its rectangle and text follow the cell under the mouse.
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.hwnd = m_list;
  tool.uId = kToolId;
  // The empty text keeps the tip from showing until OnMouseMove supplies one.
  tool.lpszText = const_cast<wchar_t*>(L"");
  ::SendMessageW(m_tooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));

  SetDpi(m_dpi, m_font);
}

void CHyperlinkListView::SetDpi(int dpi, HFONT font) {
  CommitEdit();
  m_dpi = dpi;
  m_font = font;
  CreateImages();
  // The arrows keep black as their transparent colour exactly: scaled without blending.
  m_sortAscending.Reset(LoadPictureAtDpi(IDP_SORT_ASCENDING, dpi, true));
  m_sortDescending.Reset(LoadPictureAtDpi(IDP_SORT_DESCENDING, dpi, true));
  OnSortArrowChanged();
  ::SendMessageW(m_list, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  ::SendMessageW(m_editor, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  ::SendMessageW(m_tooltip, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  ::SendMessageW(m_tooltip, TTM_SETMAXTIPWIDTH, 0, Scale(600));
  for (auto& arrow : m_sortArrows)
    arrow.SetMinSize(Scale(13), Scale(8));
  ListView_SetColumnWidth(m_list, kKindColumn, Scale(kKindColumnWidth));
  ListView_SetColumnWidth(m_list, kPageColumn, Scale(kPageColumnWidth));
  UpdateColumnWidths();
}

void CHyperlinkListView::CreateImages() {
  // The list's images in the table's image numbers: 0-2 row states, 3-4 kinds, 5-7 the marks
  // of a changed value. Each is its icon at the DPI's size in the middle of a cell twice as
  // wide, with an alpha channel, so that it lies as cleanly on the highlight of a selected
  // row as on white.
  static const int kIcons[8] = {IDI_STATE_UNCHANGED, IDI_STATE_EDITING, IDI_STATE_CHANGED,
                                IDI_KIND_LINK,       IDI_KIND_TEXT,     IDI_MARK_REFUSED,
                                IDI_MARK_WARNING,    IDI_MARK_NOTE};
  const int height = IconSizeAtDpi(m_dpi);
  const int width = 2 * height;
  ui::CImageList images(ImageList_Create(width, height, ILC_COLOR32, 8, 0));
  for (int id : kIcons) {
    ui::CBitmap image(LoadIconAtDpi(id, m_dpi, width, height, false));
    ImageList_Add(images, image, nullptr);
  }
  ListView_SetImageList(m_list, images.Get(), LVSIL_SMALL);
  m_images = std::move(images);
}

void CHyperlinkListView::UpdateColumnWidths() {
  if (m_list == nullptr) return;
  RECT rect{};
  ::GetWindowRect(m_list, &rect);
  // At the default DPI, a list 400 pixels wide leaves 400 - 70 - 30 - 25 = 275 for the value
  // column. A narrow list could give a negative width, which is raised to 0 below.
  const int width = (rect.right - rect.left) - ListView_GetColumnWidth(m_list, kKindColumn) -
                    ListView_GetColumnWidth(m_list, kPageColumn) - Scale(kValueColumnSlack);
  ListView_SetColumnWidth(m_list, kValueColumn, std::max(width, 0));
  // An open editor covers the value column and has to follow its new width.
  if (IsEditing()) PlaceEditor();
}

// --- What the items show ---

int CHyperlinkListView::RowOfItem(int item) const {
  return item >= 0 && item < static_cast<int>(m_shownRows.size()) ? m_shownRows[item] : -1;
}

int CHyperlinkListView::ItemOfRow(int row) const {
  // Answers from the map built by the last OnRowsReset, not from the table itself.
  return row >= 0 && row < static_cast<int>(m_itemOfRow.size()) ? m_itemOfRow[row] : -1;
}

void CHyperlinkListView::GetDisplayInfo(NMLVDISPINFOW& info) const {
  LVITEMW& item = info.item;
  const int row = RowOfItem(item.iItem);
  if (row < 0) return;
  const CHyperlinkTable& table = m_session.Table();
  if ((item.mask & LVIF_TEXT) != 0) {
    std::wstring text;
    if (item.iSubItem == kValueColumn)
      text = table.ValueVaries(row) ? Wide(texts::kVaries) : Wide(table.Row(row).value);
    if (item.iSubItem == kPageColumn) text = Wide(table.PageText(row));
    CopyText(text, item.pszText, item.cchTextMax);
  }
  // The page column has no image. The list leaves room for one unless the index is -1.
  if ((item.mask & LVIF_IMAGE) != 0) {
    item.iImage = -1;
    if (item.iSubItem == kValueColumn) item.iImage = table.StateImage(row);
    if (item.iSubItem == kKindColumn) item.iImage = table.KindImage(row);
  }
}

void CHyperlinkListView::OnRowsReset() {
  // The editor's item may move or go: it ends first, on the row it was opened on.
  CommitEdit();
  // The row the keyboard was on, by the items as they were shown.
  const int focusedRow = FocusedRow();
  const CHyperlinkTable& table = m_session.Table();
  m_shownRows = table.VisibleRows();
  m_itemOfRow.assign(table.RowCount(), -1);
  for (size_t i = 0; i < m_shownRows.size(); ++i)
    m_itemOfRow[m_shownRows[i]] = static_cast<int>(i);
  ListView_SetItemCountEx(m_list, static_cast<int>(m_shownRows.size()), LVSICF_NOSCROLL);
  if (focusedRow >= 0) {
    SelectRow(focusedRow);
  } else {
    ListView_SetItemState(m_list, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
  }
  ::InvalidateRect(m_list, nullptr, FALSE);
  UpdateColumnWidths();
  OnSortArrowChanged();
}

void CHyperlinkListView::OnRowsChanged(const std::vector<int>& rows) {
  for (int row : rows) {
    // A hidden row has no item to redraw; it will be asked for when it is shown.
    const int item = ItemOfRow(row);
    if (item >= 0) ListView_RedrawItems(m_list, item, item);
  }
}

void CHyperlinkListView::OnResortRequested() {
  ::PostMessageW(m_parent, WM_RESORT, 0, 0);
}

void CHyperlinkListView::OnSortArrowChanged() {
  const SortArrowPlace place = m_session.Table().SortArrow();
  // Stays -1 for a column outside these three, and then the loop clears all three arrows.
  int index = -1;
  if (place.column == SortColumn::Value) index = 0;
  if (place.column == SortColumn::Type) index = 1;
  if (place.column == SortColumn::Page) index = 2;
  HBITMAP picture =
      place.direction == SortDirection::Ascending ? m_sortAscending.Get() : m_sortDescending.Get();
  for (int i = 0; i < 3; ++i)
    m_sortArrows[i].SetBitmap(i == index ? picture : nullptr, true);
}

// --- Selection and focus ---

int CHyperlinkListView::SelectedItem() const {
  return static_cast<int>(ListView_GetNextItem(m_list, -1, LVNI_SELECTED));
}

int CHyperlinkListView::FocusedRow() const {
  int item = static_cast<int>(ListView_GetNextItem(m_list, -1, LVNI_FOCUSED));
  if (item < 0) item = SelectedItem();
  return RowOfItem(item);
}

void CHyperlinkListView::SelectRow(int row) {
  int item = ItemOfRow(row);
  // A hidden duplicate is shown by its folded row.
  if (item < 0 && row >= 0 && row < m_session.Table().RowCount())
    item = ItemOfRow(m_session.Table().Row(row).group);
  if (item < 0) return;
  ListView_SetItemState(m_list, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
  ListView_SetItemState(m_list, item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  ListView_SetSelectionMark(m_list, item);
  ListView_EnsureVisible(m_list, item, FALSE);
}

void CHyperlinkListView::FocusList() {
  ::SetFocus(m_list);
  // An empty list still takes the focus, but there is no item to mark.
  if (ListView_GetItemCount(m_list) == 0) return;
  const int item = std::max(SelectedItem(), 0);
  ListView_SetItemState(m_list, item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  ListView_EnsureVisible(m_list, item, FALSE);
}

// --- The editor ---

void CHyperlinkListView::StartEditing(int item) {
  CommitEdit();
  const int row = RowOfItem(item);
  if (row < 0) return;
  ListView_SetItemState(m_list, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
  ListView_SetItemState(m_list, item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  ListView_EnsureVisible(m_list, item, FALSE);
  // Refused while a job runs: the session has said so.
  const std::optional<std::u16string> text = m_session.BeginEdit(row);
  if (!text) return;
  m_editRow = row;
  ::SetWindowTextW(m_editor, Wide(*text).c_str());
  PlaceEditor();
  ::ShowWindow(m_editor, SW_SHOW);
  ::SetFocus(m_editor);
  ::SendMessageW(m_editor, EM_SETSEL, 0, -1);
}

void CHyperlinkListView::PlaceEditor() {
  const int item = ItemOfRow(m_editRow);
  RECT cell{};
  // The label rectangle starts right of the state image. If the row is hidden or cannot be
  // measured, the editor stays where it is.
  if (item < 0 || !ListView_GetSubItemRect(m_list, item, kValueColumn, LVIR_LABEL, &cell)) return;
  // The editor spans the whole value column, however long the value; its text scrolls.
  RECT client{};
  ::GetClientRect(m_list, &client);
  // Ends at the column's right edge, not the label's: with a label starting at 36, a column of 275
  // and client.left 0, this is 36 + 275 - 36 = 275, limited to the client area.
  cell.right = std::min<LONG>(
      cell.left + ListView_GetColumnWidth(m_list, kValueColumn) - (cell.left - client.left),
      client.right);
  ::MapWindowPoints(m_list, m_parent, reinterpret_cast<POINT*>(&cell), 2);
  // The editor is made two scaled pixels taller on both sides, which leaves room for its border.
  const int grow = Scale(2);
  ::SetWindowPos(m_editor, HWND_TOP, cell.left, cell.top - grow, cell.right - cell.left,
                 cell.bottom - cell.top + 2 * grow, SWP_NOACTIVATE);
}

std::u16string CHyperlinkListView::EditorText() const {
  const int length = ::GetWindowTextLengthW(m_editor);
  std::wstring typed(static_cast<size_t>(length) + 1, L'\0');
  ::GetWindowTextW(m_editor, typed.data(), length + 1);
  typed.resize(static_cast<size_t>(length));
  return std::u16string(typed.begin(), typed.end());
}

bool CHyperlinkListView::ConfirmEdit() {
  return EndEdit(CHyperlinkTable::EditEnd::kConfirmed);
}

void CHyperlinkListView::CommitEdit() {
  EndEdit(CHyperlinkTable::EditEnd::kImplicit);
}

void CHyperlinkListView::CancelEdit() {
  EndEdit(std::nullopt);
}

bool CHyperlinkListView::EndEdit(const std::optional<CHyperlinkTable::EditEnd>& how) {
  if (m_editRow < 0 || m_ending) return true;
  std::optional<std::u16string> text;
  if (how) text = EditorText();
  // An empty value is refused where it is typed: the editor stays, and says why.
  if (text && *how == CHyperlinkTable::EditEnd::kConfirmed &&
      HasFinding(m_session.Table().FindingsIfSet(m_editRow, *text), Cause::kEmpty)) {
    ShowHint(Wide(texts::kEmptyValue));
    return false;
  }
  m_ending = true;
  const int row = std::exchange(m_editRow, -1);
  const bool editorHadFocus = ::GetFocus() == m_editor;
  ::ShowWindow(m_editor, SW_HIDE);
  if (editorHadFocus) ::SetFocus(m_list);
  m_session.EndEdit(row, text, how.value_or(CHyperlinkTable::EditEnd::kImplicit));
  m_ending = false;
  // What was said while typing is replaced by what the row's value now brings (nothing,
  // when it is fine).
  ShowHint(FindingHint(row));
  return true;
}

void CHyperlinkListView::OnEditorChanged() {
  if (m_editRow < 0 || m_ending) return;
  // Said while it is typed, and gone once the value brings nothing.
  const std::vector<CValueFinding> findings =
      m_session.Table().FindingsIfSet(m_editRow, EditorText());
  ShowHint(findings.empty() ? std::wstring() : Wide(findings.front().text));
}

void CHyperlinkListView::MoveFocusPastTheList(bool backwards) {
  // The editor stands for the list in the Tab order: Tab goes where it goes from the list.
  const HWND next = ::GetNextDlgTabItem(m_parent, m_list, backwards ? TRUE : FALSE);
  if (next != nullptr) ::SetFocus(next);
}

void CHyperlinkListView::UndoFocusedRow() {
  const int row = FocusedRow();
  if (row < 0) return;
  CommitEdit();
  if (m_session.UndoChange(row)) ShowHint(FindingHint(row));
}

bool CHyperlinkListView::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (reinterpret_cast<HWND>(lParam) != m_editor || m_editor == nullptr) return false;
  // Focus went elsewhere (a click, another window): what was typed is kept.
  if (HIWORD(wParam) == EN_KILLFOCUS) CommitEdit();
  if (HIWORD(wParam) == EN_CHANGE) OnEditorChanged();
  return true;
}

bool CHyperlinkListView::OnContextMenu(HWND from, POINT point) {
  if (from != m_list && from != m_editor) return false;
  int item = -1;
  if (point.x == -1 && point.y == -1) {
    // From the keyboard: the focused row's menu, at its value.
    item = static_cast<int>(ListView_GetNextItem(m_list, -1, LVNI_FOCUSED));
    RECT cell{};
    if (item < 0 || !ListView_GetSubItemRect(m_list, item, kValueColumn, LVIR_LABEL, &cell))
      return true;
    point = {cell.left, cell.bottom};
    ::ClientToScreen(m_list, &point);
  } else {
    LVHITTESTINFO hit{};
    hit.pt = point;
    ::ScreenToClient(m_list, &hit.pt);
    item = ListView_SubItemHitTest(m_list, &hit);
    if (item < 0 || (hit.flags & LVHT_ONITEM) == 0) return true;
  }
  const int row = RowOfItem(item);
  if (row < 0) return true;
  CommitEdit();
  SelectRow(row);
  HMENU menu = ::CreatePopupMenu();
  ::AppendMenuW(menu, MF_STRING, kEditCommand, Wide(texts::kEditValue).c_str());
  ::AppendMenuW(menu, MF_STRING | (m_session.Table().IsChangedAsShown(row) ? 0 : MF_GRAYED),
                kUndoCommand, Wide(texts::kUndoChange).c_str());
  const UINT command = static_cast<UINT>(
      ::TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY | TPM_LEFTALIGN | TPM_TOPALIGN, point.x,
                       point.y, 0, m_parent, nullptr));
  ::DestroyMenu(menu);
  if (command == kEditCommand) StartEditing(ItemOfRow(row));
  if (command == kUndoCommand && m_session.UndoChange(row)) ShowHint(FindingHint(row));
  return true;
}

// --- Notifications and input ---

LRESULT CHyperlinkListView::OnNotify(const NMHDR& header) {
  switch (header.code) {
    case LVN_GETDISPINFOW:
      GetDisplayInfo(*reinterpret_cast<NMLVDISPINFOW*>(const_cast<NMHDR*>(&header)));
      return 0;
    case NM_CLICK:
    case NM_DBLCLK: {
      const auto& click = reinterpret_cast<const NMITEMACTIVATE&>(header);
      LVHITTESTINFO hit{};
      hit.pt = click.ptAction;
      const int item = ListView_SubItemHitTest(m_list, &hit);
      if (item >= 0 && (hit.flags & LVHT_ONITEM) != 0) StartEditing(item);
      return 0;
    }
    case LVN_ITEMCHANGED: {
      // The keyboard moved to another row: the hint line says what there is to know of it.
      const auto& change = reinterpret_cast<const NMLISTVIEW&>(header);
      if ((change.uNewState & LVIS_FOCUSED) != 0 && (change.uOldState & LVIS_FOCUSED) == 0 &&
          ::GetFocus() == m_list && !IsEditing()) {
        ShowHint(RowHint(RowOfItem(change.iItem)));
      }
      return 0;
    }
    case LVN_BEGINSCROLL:
      CommitEdit();
      return 0;
    case NM_CUSTOMDRAW:
      return OnCustomDraw(*reinterpret_cast<NMLVCUSTOMDRAW*>(const_cast<NMHDR*>(&header)));
    default:
      return 0;
  }
}

LRESULT CHyperlinkListView::OnCustomDraw(NMLVCUSTOMDRAW& draw) const {
  switch (draw.nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
      return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT:
      return CDRF_NOTIFYPOSTPAINT;
    case CDDS_ITEMPOSTPAINT: {
      // The list draws the pictures of the selected row on the list's white (or blends them
      // into the highlight, a dotted blur): they are drawn again on the highlight, so that it
      // runs through the row without a gap.
      const int item = static_cast<int>(draw.nmcd.dwItemSpec);
      const int row = RowOfItem(item);
      if (row < 0 || ListView_GetItemState(m_list, item, LVIS_SELECTED) == 0) return CDRF_DODEFAULT;
      const CHyperlinkTable& table = m_session.Table();
      const HBRUSH highlight =
          ::GetSysColorBrush(::GetFocus() == m_list ? COLOR_HIGHLIGHT : COLOR_BTNFACE);
      for (auto [column, image] : {std::pair{kValueColumn, table.StateImage(row)},
                                   std::pair{kKindColumn, table.KindImage(row)}}) {
        RECT icon{};
        if (!ListView_GetSubItemRect(m_list, item, column, LVIR_ICON, &icon)) continue;
        ::FillRect(draw.nmcd.hdc, &icon, highlight);
        ImageList_Draw(m_images.Get(), image, draw.nmcd.hdc, icon.left, icon.top, ILD_NORMAL);
      }
      return CDRF_DODEFAULT;
    }
    default:
      return CDRF_DODEFAULT;
  }
}

bool CHyperlinkListView::PreTranslateMessage(MSG* message) {
  const bool control = (::GetKeyState(VK_CONTROL) & 0x8000) != 0;
  const bool shift = (::GetKeyState(VK_SHIFT) & 0x8000) != 0;
  if (m_editor != nullptr && message->hwnd == m_editor && message->message == WM_KEYDOWN) {
    switch (message->wParam) {
      case VK_RETURN:
        ConfirmEdit();
        return true;
      case VK_ESCAPE:
        CancelEdit();
        return true;
      case VK_TAB:
        // An empty value is refused here too; otherwise the value is kept and the focus
        // goes on from the list.
        if (HasFinding(m_session.Table().FindingsIfSet(m_editRow, EditorText()), Cause::kEmpty)) {
          ShowHint(Wide(texts::kEmptyValue));
          return true;
        }
        CommitEdit();
        MoveFocusPastTheList(shift);
        return true;
      default:
        return false;
    }
  }
  if (m_editor != nullptr && message->hwnd == m_editor && message->message == WM_MOUSEWHEEL) {
    CommitEdit();
    return false;
  }
  if (m_list == nullptr || message->hwnd != m_list) return false;
  if (message->message == WM_KEYDOWN) {
    if (message->wParam == VK_RETURN || message->wParam == VK_F2) {
      StartEditing(static_cast<int>(ListView_GetNextItem(m_list, -1, LVNI_FOCUSED)));
      return true;
    }
    if (message->wParam == 'Z' && control) {
      UndoFocusedRow();
      return true;
    }
    if (message->wParam == VK_APPS) {
      OnContextMenu(m_list, {-1, -1});
      return true;
    }
  }
  // Shift+F10 opens the menu here, before the system takes F10 as the key of a menu bar.
  if (message->message == WM_SYSKEYDOWN && message->wParam == VK_F10 && shift) {
    OnContextMenu(m_list, {-1, -1});
    return true;
  }
  if (message->message >= WM_MOUSEFIRST && message->message <= WM_MOUSELAST) {
    if (message->message == WM_MOUSEWHEEL) CommitEdit();
    ::SendMessageW(m_tooltip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(message));
  }
  if (message->message == WM_MOUSEMOVE) {
    OnMouseMove({GET_X_LPARAM(message->lParam), GET_Y_LPARAM(message->lParam)});
  } else if (message->message == WM_MOUSELEAVE) {
    m_tipItem = m_tipColumn = -1;
    ShowHint(L"");
  }
  return false;
}

void CHyperlinkListView::ShowHint(const std::wstring& text) {
  // The leave notice comes late, after the control the mouse went to may have set a hint
  // of its own: only a hint the list set is cleared.
  if (text.empty() && !m_hintShown) return;
  m_hintShown = !text.empty();
  if (m_hint) m_hint(text);
}

bool CHyperlinkListView::IsValueCut(int item) const {
  const int row = RowOfItem(item);
  if (row < 0 || m_session.Table().ValueVaries(row)) return false;
  const std::wstring value = Wide(m_session.Table().Row(row).value);
  RECT label{};
  ListView_GetSubItemRect(m_list, item, kValueColumn, LVIR_LABEL, &label);
  const int needed = ListView_GetStringWidth(m_list, value.c_str()) + Scale(12);
  return needed > label.right - label.left;
}

std::wstring CHyperlinkListView::FindingHint(int row) const {
  const CHyperlinkTable& table = m_session.Table();
  if (row < 0 || row >= table.RowCount()) return {};
  const std::vector<CValueFinding> findings = table.Findings(row);
  return findings.empty() ? std::wstring() : Wide(findings.front().text);
}

std::wstring CHyperlinkListView::RowHint(int row) const {
  const CHyperlinkTable& table = m_session.Table();
  if (row < 0 || row >= table.RowCount()) return {};
  const std::vector<int> members = table.RowsShownBy(row);
  // A folded row says what it holds unless a member's value is refused or warned of; its
  // notes (the fallback font, the layout) are in the value's tooltip.
  const std::vector<CValueFinding> findings = table.Findings(row);
  const bool urgent = !findings.empty() && findings.front().kind != CValueFinding::Kind::kNote;
  if (members.size() > 1 && !urgent)
    return Wide(texts::FoldedSummary(members.size(), table.PagesShownBy(row)));
  if (std::wstring finding = FindingHint(row); !finding.empty()) return finding;
  if (table.IsChangedAsShown(row))
    return Wide(texts::OriginalValue(table.Row(row).result->GetValue()));
  return {};
}

std::wstring CHyperlinkListView::CellTip(int item, int column) const {
  const int row = RowOfItem(item);
  if (row < 0) return {};
  const CHyperlinkTable& table = m_session.Table();
  const std::vector<int> members = table.RowsShownBy(row);
  const std::wstring folded =
      members.size() > 1 ? Wide(texts::FoldedSummary(members.size(), table.PagesShownBy(row)))
                         : std::wstring();
  std::wstring tip;
  switch (column) {
    case kKindColumn:
      return Wide(table.KindTooltip(row));
    case kPageColumn:
      return folded;
    case kValueColumn:
      if (IsValueCut(item)) AppendLine(tip, Wide(table.Row(row).value));
      if (table.IsChangedAsShown(row))
        AppendLine(tip, Wide(texts::OriginalValue(table.Row(row).result->GetValue())));
      for (const CValueFinding& finding : table.Findings(row))
        AppendLine(tip, Wide(finding.text));
      AppendLine(tip, folded);
      return tip;
    default:
      return {};
  }
}

void CHyperlinkListView::OnMouseMove(POINT point) {
  LVHITTESTINFO hit{};
  hit.pt = point;
  ::SendMessageW(m_list, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit));
  const int item = (hit.flags & LVHT_ONITEM) != 0 ? hit.iItem : -1;
  const int column = item >= 0 ? hit.iSubItem : -1;
  if (item != m_tipItem || column != m_tipColumn) {
    m_tipItem = item;
    m_tipColumn = column;
    std::wstring hint;
    m_tipText = item >= 0 ? CellTip(item, column) : std::wstring();
    if (item >= 0 && column == kKindColumn) hint = m_tipText;
    // Over the value, the hint line says what the checks found (the tooltip the rest).
    if (item >= 0 && column == kValueColumn) hint = FindingHint(RowOfItem(item));
    // The one tool moves to the cell and takes its text; without a text it covers nothing.
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = m_list;
    tool.uId = kToolId;
    if (!m_tipText.empty()) ListView_GetSubItemRect(m_list, item, column, LVIR_BOUNDS, &tool.rect);
    ::SendMessageW(m_tooltip, TTM_POP, 0, 0);
    ::SendMessageW(m_tooltip, TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&tool));
    tool.lpszText = m_tipText.data();
    ::SendMessageW(m_tooltip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
    ShowHint(hint);
    TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, m_list, 0};
    ::TrackMouseEvent(&track);
  }
}

}  // namespace ostrel::app
