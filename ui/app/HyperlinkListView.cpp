#include "ui/app/HyperlinkListView.h"

#include <windowsx.h>

#include <algorithm>

#include "pdf/hyperlinks/FontRepertoire.h"
#include "resources/ResourceIds.h"
#include "ui/app/AppMessages.h"
#include "ui/toolkit/ResourcePicture.h"

namespace ostrel::app {
namespace {

constexpr int kValueColumn = 0;
constexpr int kKindColumn = 1;
constexpr int kPageColumn = 2;
constexpr int kKindColumnWidth = 70;
constexpr int kPageColumnWidth = 30;
constexpr int kValueColumnSlack = 25;
constexpr UINT_PTR kToolId = 1;

std::wstring Wide(const std::u16string& text) {
  return std::wstring(text.begin(), text.end());
}

// Copies text into a display buffer, cut to its size.
void CopyText(const std::wstring& text, wchar_t* buffer, int size) {
  if (buffer == nullptr || size <= 0) return;
  const size_t count = std::min(text.size(), static_cast<size_t>(size - 1));
  std::copy_n(text.begin(), count, buffer);
  buffer[count] = L'\0';
}

// Appends a picture to the image list as one image of width x height, scaled from the
// picture's own size (a picture wider than the images still gives exactly one).
void AddImage(HIMAGELIST list, HBITMAP picture, int width, int height) {
  ui::CClientDC screen(nullptr);
  ui::CMemoryDC target(screen);
  ui::CBitmap image(::CreateCompatibleBitmap(screen, width, height));
  {
    ui::CSelectObject selectTarget(target, image);
    RECT all{0, 0, width, height};
    ::FillRect(target, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    if (picture != nullptr) {
      const ui::wxSize size = ui::GetBitmapSize(picture);
      ui::CMemoryDC source(screen);
      ui::CSelectObject selectSource(source, picture);
      const int sourceWidth = MulDiv(width, size.height, height);
      ::SetStretchBltMode(target, HALFTONE);
      ::StretchBlt(target, 0, 0, width, height, source, 0, 0, std::min(sourceWidth, size.width),
                   size.height, SRCCOPY);
    }
  }
  ImageList_Add(list, image, nullptr);
}

}  // namespace

std::wstring CHyperlinkListView::UnwritableHint(const std::u16string& characters) {
  const std::string names = pdf::NameCharacters(characters);
  return L"Cannot be saved: no font on the page has " + Wide(characters) + L" (" +
         std::wstring(names.begin(), names.end()) + L")";
}

CHyperlinkListView::CHyperlinkListView(CRebrandSession& session) : m_session(session) {}

CHyperlinkListView::~CHyperlinkListView() {
  // The windows go with their parent; the image list is shared (not the list's to free).
  m_wrapper.Detach();
}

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
    column.cx = 100;
    column.iSubItem = i;
    ::SendMessageW(m_list, LVM_INSERTCOLUMNW, i, reinterpret_cast<LPARAM>(&column));
  }
  m_wrapper.Attach(m_list);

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
  for (auto [arrow, id] : {std::pair{&m_sortAscending, IDP_SORT_ASCENDING},
                           std::pair{&m_sortDescending, IDP_SORT_DESCENDING}}) {
    ui::CBitmap picture(ui::LoadResourcePicture(L"JPEG", id));
    arrow->Reset(dpi == USER_DEFAULT_SCREEN_DPI ? picture.Release()
                                                : ui::ScaleBitmap(picture, dpi, false));
  }
  OnSortArrowChanged();
  ::SendMessageW(m_list, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  ::SendMessageW(m_editor, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  ::SendMessageW(m_tooltip, TTM_SETMAXTIPWIDTH, 0, Scale(600));
  for (auto& arrow : m_sortArrows)
    arrow.SetMinSize(Scale(13), Scale(8));
  ListView_SetColumnWidth(m_list, kKindColumn, Scale(kKindColumnWidth));
  ListView_SetColumnWidth(m_list, kPageColumn, Scale(kPageColumnWidth));
  UpdateColumnWidths();
}

void CHyperlinkListView::CreateImages() {
  // The five list images in the image numbers' order: 0-2 row states, 3-4 kinds, all the
  // size of the state pictures (the kind pictures are one pixel wider and lose it).
  static const int kPictures[5] = {IDP_STATE_UNCHANGED, IDP_STATE_EDITING, IDP_STATE_CHANGED,
                                   IDP_KIND_LINK, IDP_KIND_TEXT};
  ui::CBitmap pictures[5];
  for (int i = 0; i < 5; ++i)
    pictures[i].Reset(ui::LoadResourcePicture(L"JPEG", kPictures[i]));
  const ui::wxSize size = ui::GetBitmapSize(pictures[0]);
  const int width = Scale(size.width > 0 ? size.width : 32);
  const int height = Scale(size.height > 0 ? size.height : 16);
  ui::CImageList images(ImageList_Create(width, height, ILC_COLOR24, 5, 0));
  for (auto& picture : pictures)
    AddImage(images, picture, width, height);
  ListView_SetImageList(m_list, images.Get(), LVSIL_SMALL);
  m_images = std::move(images);
}

void CHyperlinkListView::UpdateColumnWidths() {
  if (m_list == nullptr) return;
  RECT rect{};
  ::GetWindowRect(m_list, &rect);
  const int width = (rect.right - rect.left) - ListView_GetColumnWidth(m_list, kKindColumn) -
                    ListView_GetColumnWidth(m_list, kPageColumn) - Scale(kValueColumnSlack);
  ListView_SetColumnWidth(m_list, kValueColumn, std::max(width, 0));
  if (IsEditing()) PlaceEditor();
}

// --- What the items show ---

int CHyperlinkListView::RowOfItem(int item) const {
  const std::vector<int>& visible = m_session.Table().VisibleRows();
  return item >= 0 && item < static_cast<int>(visible.size()) ? visible[item] : -1;
}

int CHyperlinkListView::ItemOfRow(int row) const {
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
      text = table.ValueVaries(row) ? kVariesText : Wide(table.Row(row).value);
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
  const int selectedRow = RowOfItem(SelectedItem());
  const CHyperlinkTable& table = m_session.Table();
  const std::vector<int>& visible = table.VisibleRows();
  m_itemOfRow.assign(table.RowCount(), -1);
  for (size_t i = 0; i < visible.size(); ++i)
    m_itemOfRow[visible[i]] = static_cast<int>(i);
  ListView_SetItemCountEx(m_list, static_cast<int>(visible.size()), LVSICF_NOSCROLL);
  // The selection follows its row to its new place (or to the first row when it left).
  const int selected = selectedRow >= 0 ? std::max(ItemOfRow(selectedRow), 0) : -1;
  if (selected >= 0 && !visible.empty()) {
    ListView_SetItemState(m_list, selected, LVIS_SELECTED | LVIS_FOCUSED,
                          LVIS_SELECTED | LVIS_FOCUSED);
    ListView_EnsureVisible(m_list, selected, FALSE);
  }
  ::InvalidateRect(m_list, nullptr, FALSE);
  UpdateColumnWidths();
  OnSortArrowChanged();
}

void CHyperlinkListView::OnRowsChanged(const std::vector<int>& rows) {
  for (int row : rows) {
    const int item = ItemOfRow(row);
    if (item >= 0) ListView_RedrawItems(m_list, item, item);
  }
}

void CHyperlinkListView::OnResortRequested() {
  ::PostMessageW(m_parent, WM_RESORT, 0, 0);
}

void CHyperlinkListView::OnSortArrowChanged() {
  const SortArrowPlace place = m_session.Table().SortArrow();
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

void CHyperlinkListView::FocusList() {
  ::SetFocus(m_list);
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
  if (item < 0 || !ListView_GetSubItemRect(m_list, item, kValueColumn, LVIR_LABEL, &cell)) return;
  // The editor spans the whole value column, however long the value; its text scrolls.
  RECT client{};
  ::GetClientRect(m_list, &client);
  cell.right = std::min<LONG>(
      cell.left + ListView_GetColumnWidth(m_list, kValueColumn) - (cell.left - client.left),
      client.right);
  ::MapWindowPoints(m_list, m_parent, reinterpret_cast<POINT*>(&cell), 2);
  const int grow = Scale(2);
  ::SetWindowPos(m_editor, HWND_TOP, cell.left, cell.top - grow, cell.right - cell.left,
                 cell.bottom - cell.top + 2 * grow, SWP_NOACTIVATE);
}

void CHyperlinkListView::CommitEdit() {
  EndEdit(true);
}

void CHyperlinkListView::CancelEdit() {
  EndEdit(false);
}

void CHyperlinkListView::EndEdit(bool keep) {
  if (m_editRow < 0 || m_ending) return;
  m_ending = true;
  const int row = std::exchange(m_editRow, -1);
  std::optional<std::u16string> text;
  if (keep) {
    const int length = ::GetWindowTextLengthW(m_editor);
    std::wstring typed(static_cast<size_t>(length) + 1, L'\0');
    ::GetWindowTextW(m_editor, typed.data(), length + 1);
    typed.resize(static_cast<size_t>(length));
    text = std::u16string(typed.begin(), typed.end());
  }
  const bool editorHadFocus = ::GetFocus() == m_editor;
  ::ShowWindow(m_editor, SW_HIDE);
  if (editorHadFocus) ::SetFocus(m_list);
  m_session.EndEdit(row, text);
  m_ending = false;
  // A value the page's font cannot write is said at once, not only when pointed at.
  if (const std::wstring hint = FontHint(row); !hint.empty()) ShowHint(hint);
}

bool CHyperlinkListView::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (reinterpret_cast<HWND>(lParam) != m_editor || m_editor == nullptr) return false;
  // Focus went elsewhere (a click, Tab, another window): what was typed is kept.
  if (HIWORD(wParam) == EN_KILLFOCUS) CommitEdit();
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
      // The list blends the pictures of the selected row into the highlight, which leaves
      // them a dotted blur: they are drawn again as they are.
      const int item = static_cast<int>(draw.nmcd.dwItemSpec);
      const int row = RowOfItem(item);
      if (row < 0 || ListView_GetItemState(m_list, item, LVIS_SELECTED) == 0) return CDRF_DODEFAULT;
      const CHyperlinkTable& table = m_session.Table();
      for (auto [column, image] : {std::pair{kValueColumn, table.StateImage(row)},
                                   std::pair{kKindColumn, table.KindImage(row)}}) {
        RECT icon{};
        if (!ListView_GetSubItemRect(m_list, item, column, LVIR_ICON, &icon)) continue;
        ImageList_Draw(m_images.Get(), image, draw.nmcd.hdc, icon.left, icon.top, ILD_NORMAL);
      }
      return CDRF_DODEFAULT;
    }
    default:
      return CDRF_DODEFAULT;
  }
}

bool CHyperlinkListView::PreTranslateMessage(MSG* message) {
  if (m_editor != nullptr && message->hwnd == m_editor && message->message == WM_KEYDOWN) {
    if (message->wParam == VK_RETURN) {
      CommitEdit();
      return true;
    }
    if (message->wParam == VK_ESCAPE) {
      CancelEdit();
      return true;
    }
    return false;
  }
  if (m_editor != nullptr && message->hwnd == m_editor && message->message == WM_MOUSEWHEEL) {
    CommitEdit();
    return false;
  }
  if (m_list == nullptr || message->hwnd != m_list) return false;
  if (message->message == WM_KEYDOWN &&
      (message->wParam == VK_RETURN || message->wParam == VK_F2)) {
    StartEditing(static_cast<int>(ListView_GetNextItem(m_list, -1, LVNI_FOCUSED)));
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

std::wstring CHyperlinkListView::FullValueIfCut(int item) const {
  const int row = RowOfItem(item);
  if (row < 0 || m_session.Table().ValueVaries(row)) return {};
  const std::wstring value = Wide(m_session.Table().Row(row).value);
  RECT label{};
  ListView_GetSubItemRect(m_list, item, kValueColumn, LVIR_LABEL, &label);
  const int needed = ListView_GetStringWidth(m_list, value.c_str()) + Scale(12);
  return needed > label.right - label.left ? value : std::wstring();
}

std::wstring CHyperlinkListView::FontHint(int row) const {
  if (row < 0 || row >= m_session.Table().RowCount()) return {};
  const std::u16string unwritable = m_session.Table().UnwritableCharacters(row);
  if (!unwritable.empty()) return UnwritableHint(unwritable);
  return m_session.Table().UsesFallbackFont(row) ? kFallbackFontHint : std::wstring();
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
    m_tipText.clear();
    if (item >= 0 && column == kKindColumn) {
      const int row = RowOfItem(item);
      hint = Wide(m_session.Table().KindTooltip(row));
      m_tipText = hint;
    } else if (item >= 0 && column == kValueColumn) {
      m_tipText = FullValueIfCut(item);
      hint = FontHint(RowOfItem(item));
    }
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
