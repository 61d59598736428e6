// CHyperlinkListView: the hyperlink table as the main window shows it — a virtual list
// view (the rows are drawn from the table, so 100,000 of them show at once), the sort
// arrows after the header band's labels, the in-place editor of the value column, the
// row's context menu and the tooltips over the list (a row's kind, a long value in full, a
// changed row's original value, what a folded row stands for).
//
//   CHyperlinkListView list(session);
//   list.Create({.parent = window, .id = 12, .headerBand = band, .font = guiFont});
//   sizer->Add(&list.LayoutItem(), 1, EXPAND);
//   // the parent forwards the list's WM_NOTIFY, the editor's WM_COMMAND, WM_CONTEXTMENU and
//   // the thread's messages (PreTranslateMessage) to it.
//
// Every change the user makes goes through the session, which refuses it while a job runs.
// The editor belongs to the row it was opened on: whatever rebuilds the rows first ends it,
// keeping what was typed. The selection belongs to a row too: it follows the row when the
// rows are sorted, folded or unfolded (to the folded row that stands for it).
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <functional>
#include <string>
#include <vector>

#include "session/HyperlinkTableView.h"
#include "session/RebrandSession.h"
#include "ui/toolkit/Gdi.h"
#include "ui/toolkit/StaticBitmap.h"
#include "ui/toolkit/WindowWrapper.h"

namespace ostrel::app {

class CHyperlinkListView : public IHyperlinkTableView {
 public:
  struct CreateArgs {
    HWND parent = nullptr;      // the list's and the editor's parent
    int id = 0;                 // the list's control ID; the editor's is id + 1
    HWND headerBand = nullptr;  // parent of the sort arrows
    int firstArrowId = 0;       // control IDs of the three arrows: this one and the next two
    HFONT font = nullptr;       // not owned
    int dpi = USER_DEFAULT_SCREEN_DPI;
  };
  // Commands of the row's context menu.
  enum Command : UINT { kEditCommand = 1, kUndoCommand = 2 };

  explicit CHyperlinkListView(CRebrandSession& session);
  ~CHyperlinkListView() override;
  CHyperlinkListView(const CHyperlinkListView&) = delete;
  CHyperlinkListView& operator=(const CHyperlinkListView&) = delete;

  void Create(const CreateArgs& args);
  HWND Hwnd() const { return m_list; }
  int EditorId() const { return m_id + 1; }
  ui::wxWindowWrapper& LayoutItem() { return m_wrapper; }
  // The arrow after header label 0 (value), 1 (type) or 2 (page).
  ui::CStaticBitmap& SortArrow(int column) { return m_sortArrows[column]; }
  // Receives the hint line's text for what the mouse points at in the list, the row the
  // keyboard is on and the value being typed.
  void SetHintSink(std::function<void(const std::wstring&)> sink) { m_hint = std::move(sink); }
  // A new DPI: images, columns and the editor follow.
  void SetDpi(int dpi, HFONT font);

  // --- From the parent ---
  LRESULT OnNotify(const NMHDR& header);
  // The editor's WM_COMMAND: true when it was the editor's.
  bool OnCommand(WPARAM wParam, LPARAM lParam);
  // WM_CONTEXTMENU from the list (point in screen coordinates; -1, -1 from the keyboard):
  // the menu of the row under it, or of the focused row. True when it was the list's.
  bool OnContextMenu(HWND from, POINT point);
  // Keys of the editor, keys and mouse messages of the list; true when consumed.
  bool PreTranslateMessage(MSG* message);
  // Column 0 takes the list's width less the other columns.
  void UpdateColumnWidths();

  // The editor: open on a visible item. Confirm (Enter) sets the typed value, or refuses an
  // empty one and stays open (false); commit (the focus moves on, the rows change, the window
  // closes) keeps what was typed, dropping an empty value; cancel (Escape) keeps the row's
  // value.
  void StartEditing(int item);
  bool ConfirmEdit();
  void CommitEdit();
  void CancelEdit();
  bool IsEditing() const { return m_editRow >= 0; }
  // The focused row's change (a folded row's: its group's) is undone.
  void UndoFocusedRow();
  // Focus on the list with the selected (else the first) item focused and selected.
  void FocusList();
  // Selects and shows the item of a row (a hidden duplicate: its folded row).
  void SelectRow(int row);
  int SelectedItem() const;
  int FocusedRow() const;

  // What the hint line says about a row: its worst finding, or what a folded row stands
  // for, or a changed row's original value; empty when there is nothing to say.
  std::wstring RowHint(int row) const;
  // The text of the row's worst finding; empty when its value brings none.
  std::wstring FindingHint(int row) const;
  // The tooltip over a cell: the kind, a cut value in full, the original, the folded rows.
  std::wstring CellTip(int item, int column) const;

  // --- IHyperlinkTableView ---
  void OnRowsReset() override;
  void OnRowsChanged(const std::vector<int>& rows) override;
  void OnResortRequested() override;
  void OnSortArrowChanged() override;

 private:
  int Scale(int pixels) const { return MulDiv(pixels, m_dpi, USER_DEFAULT_SCREEN_DPI); }
  void CreateImages();
  void GetDisplayInfo(NMLVDISPINFOW& info) const;
  LRESULT OnCustomDraw(NMLVCUSTOMDRAW& draw) const;
  int RowOfItem(int item) const;
  int ItemOfRow(int row) const;
  std::u16string EditorText() const;
  // Ends the edit: how (null: abandoned). False when an empty value was refused.
  bool EndEdit(const std::optional<CHyperlinkTable::EditEnd>& how);
  void PlaceEditor();
  void OnEditorChanged();
  void MoveFocusPastTheList(bool backwards);
  void OnMouseMove(POINT point);
  void ShowHint(const std::wstring& text);
  bool IsValueCut(int item) const;

  CRebrandSession& m_session;
  HWND m_parent = nullptr;
  int m_id = 0;
  int m_dpi = USER_DEFAULT_SCREEN_DPI;
  HFONT m_font = nullptr;
  HWND m_list = nullptr;
  HWND m_editor = nullptr;
  HWND m_tooltip = nullptr;
  ui::wxWindowWrapper m_wrapper;
  ui::CImageList m_images;
  ui::CBitmap m_sortAscending, m_sortDescending;
  ui::CStaticBitmap m_sortArrows[3];
  std::function<void(const std::wstring&)> m_hint;
  bool m_hintShown = false;

  // The rows as the items show them (item i shows row m_shownRows[i]), and the item of each
  // row (-1: hidden), rebuilt with the rows.
  std::vector<int> m_shownRows;
  std::vector<int> m_itemOfRow;
  // The row the editor was opened on (-1: none), and whether it is being ended.
  int m_editRow = -1;
  bool m_ending = false;
  // The cell the tooltip describes (item, column).
  int m_tipItem = -1, m_tipColumn = -1;
  std::wstring m_tipText;
};

}  // namespace ostrel::app
