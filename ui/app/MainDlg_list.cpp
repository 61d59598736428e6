// CMainDlg: the list view of the hyperlink table, its editing and its kind tooltips.
#include "ui/app/MainDlg.h"

#include <windowsx.h>

#include "resources/ResourceIds.h"
#include "ui/app/AppMessages.h"
#include "ui/toolkit/ResourcePicture.h"

namespace ostrel::app {
namespace {

// Builds a three-column report list on a native list view and turns its notifications and mouse
// messages into row edits and hint texts. The list item's lParam links the two sides: RowOfItem
// reads the table row from it, and the editing and hint code works with that row rather than the
// item's position. Clicks, Enter and F2 all lead to StartEditing, whose label edit comes back
// through OnListNotify as a begin and an end notification. CreateList must run first, since it
// makes the window and image list the others use.
constexpr int kKindColumn = 1;
constexpr int kKindColumnWidth = 70;
constexpr int kPageColumnWidth = 30;
constexpr int kValueColumnSlack = 25;

// Appends the first width x height pixels of a picture to the image list as one image, so
// that a picture wider than the list's images still gives exactly one.
void AddImage(HIMAGELIST list, HBITMAP picture, int width, int height) {
  HDC screen = ::GetDC(nullptr);
  HDC source = ::CreateCompatibleDC(screen);
  HDC target = ::CreateCompatibleDC(screen);
  // Made from the screen DC, because a fresh memory DC holds a monochrome bitmap and would give a
  // monochrome image.
  HBITMAP image = ::CreateCompatibleBitmap(screen, width, height);
  HGDIOBJ oldTarget = ::SelectObject(target, image);
  RECT all{0, 0, width, height};
  ::FillRect(target, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
  // A picture that failed to load still adds a white image, so the indexes of the later ones do
  // not shift.
  if (picture != nullptr) {
    HGDIOBJ oldSource = ::SelectObject(source, picture);
    ::BitBlt(target, 0, 0, width, height, source, 0, 0, SRCCOPY);
    ::SelectObject(source, oldSource);
  }
  ::SelectObject(target, oldTarget);
  // The bitmap must be out of the target DC by now. The image list copies its pixels, so it can be
  // deleted right after.
  ImageList_Add(list, image, nullptr);
  ::DeleteObject(image);
  ::DeleteDC(target);
  ::DeleteDC(source);
  ::ReleaseDC(nullptr, screen);
}

}  // namespace

void CMainDlg::CreateList() {
  // The five list images, sized like the state pictures: 0-2 row states, 3-4 kinds.
  static const int kPictures[5] = {IDP_STATE_UNCHANGED, IDP_STATE_EDITING, IDP_STATE_CHANGED,
                                   IDP_KIND_LINK, IDP_KIND_TEXT};
  ui::CBitmap pictures[5];
  for (int i = 0; i < 5; ++i)
    pictures[i].Reset(ui::LoadResourcePicture(L"JPEG", kPictures[i]));
  // The first picture sets the size for all five; a dimension that is not positive falls back to
  // 32 or 16.
  const ui::wxSize size = ui::GetBitmapSize(pictures[0]);
  const int width = size.width > 0 ? size.width : 32;
  const int height = size.height > 0 ? size.height : 16;
  m_imageList = ImageList_Create(width, height, ILC_COLOR24, 5, 0);
  for (auto& picture : pictures)
    AddImage(m_imageList, picture, width, height);

  // LVS_SHAREIMAGELISTS leaves the image list with this window: the control does not destroy it.
  m_list = ::CreateWindowExW(0, WC_LISTVIEWW, L"",
                             WS_CHILD | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_EDITLABELS |
                                 LVS_NOCOLUMNHEADER | LVS_SHAREIMAGELISTS,
                             0, 0, 0, 0, GetHwnd(), reinterpret_cast<HMENU>(kList),
                             ui::GetModuleInstance(), nullptr);
  ListView_SetExtendedListViewStyle(m_list, LVS_EX_FULLROWSELECT | LVS_EX_SUBITEMIMAGES);
  ListView_SetBkColor(m_list, kWhite);
  ListView_SetTextBkColor(m_list, kWhite);
  ListView_SetTextColor(m_list, kTextBlue);
  ListView_SetImageList(m_list, m_imageList, LVSIL_SMALL);
  ::SendMessageW(m_list, WM_SETFONT, reinterpret_cast<WPARAM>(m_guiFont), FALSE);

  static const int kFormats[3] = {LVCFMT_LEFT, LVCFMT_CENTER, LVCFMT_CENTER};
  // The 300 is a starting width, which UpdateValueColumnWidth replaces.
  static const int kWidths[3] = {300, kKindColumnWidth, kPageColumnWidth};
  for (int i = 0; i < 3; ++i) {
    LVCOLUMNW column{};
    column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_SUBITEM;
    column.fmt = kFormats[i];
    column.cx = kWidths[i];
    column.iSubItem = i;
    ::SendMessageW(m_list, LVM_INSERTCOLUMNW, i, reinterpret_cast<LPARAM>(&column));
  }
  m_listWrapper.Attach(m_list);
}

void CMainDlg::UpdateValueColumnWidth() {
  if (m_list == nullptr) return;
  RECT rect{};
  ::GetWindowRect(m_list, &rect);
  // With the widths from CreateList, a list 500 pixels wide gives 500 - 70 - 30 - 25 = 375; a very
  // narrow list gives 0, not a negative width.
  const int width = (rect.right - rect.left) - ListView_GetColumnWidth(m_list, 1) -
                    ListView_GetColumnWidth(m_list, 2) - kValueColumnSlack;
  ListView_SetColumnWidth(m_list, 0, width > 0 ? width : 0);
}

// Returns the row stored in the item's lParam, or -1 when the item cannot be read.
int CMainDlg::RowOfItem(int item) const {
  LVITEMW lv{};
  lv.mask = LVIF_PARAM;
  lv.iItem = item;
  if (!::SendMessageW(m_list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&lv))) return -1;
  return static_cast<int>(lv.lParam);
}

// The list needs the focus before it accepts LVM_EDITLABELW. A negative item, meaning none was
// found, is ignored.
void CMainDlg::StartEditing(int item) {
  if (item < 0) return;
  ::SetFocus(m_list);
  ::SendMessageW(m_list, LVM_EDITLABELW, item, 0);
}

LRESULT CMainDlg::OnListNotify(const NMHDR& header) {
  switch (header.code) {
    case LVN_BEGINLABELEDITW: {
      const auto& info = reinterpret_cast<const NMLVDISPINFOW&>(header);
      BeginEditRow(RowOfItem(info.item.iItem));
      return FALSE;  // the edit proceeds
    }
    case LVN_ENDLABELEDITW: {
      const auto& info = reinterpret_cast<const NMLVDISPINFOW&>(header);
      // Null when the user cancelled the edit. Returning TRUE makes the list keep the typed text,
      // FALSE restores the old one.
      const wchar_t* text = info.item.pszText;
      return EndEditRow(RowOfItem(info.item.iItem), text) ? TRUE : FALSE;
    }
    case LVN_ITEMCHANGED: {
      const auto& change = reinterpret_cast<const NMLISTVIEW&>(header);
      // Takes the selection off again at once, so no row stays highlighted. The change this causes
      // has no LVIS_SELECTED in its new state, which ends the recursion.
      if (change.iItem >= 0 && (change.uNewState & LVIS_SELECTED) != 0)
        ListView_SetItemState(m_list, change.iItem, 0, LVIS_SELECTED);
      return 0;
    }
    case NM_CLICK:
    case NM_DBLCLK: {
      LVHITTESTINFO hit{};
      ::GetCursorPos(&hit.pt);
      ::ScreenToClient(m_list, &hit.pt);
      const int item = ListView_HitTest(m_list, &hit);
      if (item >= 0 && (hit.flags & LVHT_ONITEM) != 0) StartEditing(item);
      return 0;
    }
    case LVN_KEYDOWN: {
      const auto& key = reinterpret_cast<const NMLVKEYDOWN&>(header);
      // Uses the focused item, because selection is cleared above; without one the result is -1
      // and nothing starts.
      if (key.wVKey == VK_RETURN || key.wVKey == VK_F2)
        StartEditing(ListView_GetNextItem(m_list, -1, LVNI_FOCUSED));
      return 0;
    }
    default:
      return 0;
  }
}

// Watches the list's messages without consuming them: it returns false throughout, so they are
// still dispatched.
bool CMainDlg::PreTranslateMessage(MSG* message) {
  if (m_list == nullptr || message->hwnd != m_list) return false;
  if (message->message >= WM_MOUSEFIRST && message->message <= WM_MOUSELAST && m_tooltip)
    ::SendMessageW(m_tooltip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(message));

  if (message->message == WM_MOUSEMOVE) {
    // The tool is removed on each move and added again over a kind cell, so at most one exists,
    // under ID 1.
    if (m_tooltip != nullptr && ::SendMessageW(m_tooltip, TTM_GETTOOLCOUNT, 0, 0) > 0) {
      TTTOOLINFOW tool{};
      tool.cbSize = sizeof tool;
      tool.hwnd = m_list;
      tool.uId = 1;
      ::SendMessageW(m_tooltip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
      TRACKMOUSEEVENT track{sizeof track, TME_LEAVE | TME_CANCEL, m_list, 0};
      ::TrackMouseEvent(&track);
    }
    LVHITTESTINFO hit{};
    hit.pt = {GET_X_LPARAM(message->lParam), GET_Y_LPARAM(message->lParam)};
    ::SendMessageW(m_list, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit));
    std::wstring text;
    if (hit.iItem >= 0 && hit.iSubItem == kKindColumn) {
      text = IsRowAnnotated(RowOfItem(hit.iItem)) ? L"This is a Hyperlink"
                                                  : L"This is a Plain Text Url";
      RECT cell{};
      ListView_GetSubItemRect(m_list, hit.iItem, kKindColumn, LVIR_BOUNDS, &cell);
      TTTOOLINFOW tool{};
      tool.cbSize = sizeof tool;
      tool.hwnd = m_list;
      tool.uId = 1;
      tool.rect = cell;
      tool.lpszText = text.data();
      if (m_tooltip != nullptr)
        ::SendMessageW(m_tooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
      // WM_MOUSELEAVE arrives only when requested, and one request gives one message; it clears
      // the hint when the mouse goes from a kind cell straight out of the list.
      TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, m_list, 0};
      ::TrackMouseEvent(&track);
    }
    // Outside the kind column the text is empty, which clears the hint.
    SetHintText(text);
  } else if (message->message == WM_MOUSELEAVE) {
    SetHintText(L"");
  }
  return false;
}

}  // namespace ostrel::app
