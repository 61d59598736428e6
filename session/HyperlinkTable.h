#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "pdf/hyperlinks/PdfReplacementRequest.h"
#include "pdf/hyperlinks/PdfSearchResult.h"
#include "session/HyperlinkRow.h"
#include "session/HyperlinkTableView.h"
#include "session/SortMode.h"
#include "session/ValueFinding.h"

namespace ostrel {

// The table the user edits: one row per rebrandable search result, in search order,
// grouped by equal URL text, with the list of visible rows, the sort mode and the
// replacement requests a rebrand is made of. It needs no window: an attached view is told
// what to redraw.
class CHyperlinkTable {
 public:
  // Images of a visible row (the window's image list indices): the row's state, its kind,
  // and the marks of a changed value's worst finding, which take the place of the tick.
  static constexpr int kImageUnchanged = 0;
  static constexpr int kImageEditing = 1;
  static constexpr int kImageChanged = 2;
  static constexpr int kImageAnnotation = 3;
  static constexpr int kImagePlainText = 4;
  static constexpr int kImageRefused = 5;
  static constexpr int kImageWarning = 6;
  static constexpr int kImageNote = 7;

  // How an edit ends: confirmed by the user (Enter), or by something else (the focus moved,
  // the rows are rebuilt, the window closes).
  enum class EditEnd { kConfirmed, kImplicit };

  // The view is borrowed; null detaches it.
  void SetView(IHyperlinkTableView* view) { view_ = view; }

  // One row per result, in list order, all visible; hide duplicates is switched off. The
  // results must outlive the table's use of them. Does not sort: ApplySort follows.
  void BuildRows(const pdf::CPdfSearchResultList& results);

  int GetSortMode() const { return sortMode_; }
  // Sets the mode (the view is told the arrow changed); ApplySort orders the rows.
  void SetSortMode(int mode);

  // On: the duplicates leave the visible list and their leader's row stands for the group;
  // the list is sorted again (a folded row goes by its group's first page). Off: the
  // duplicates come back at the end, then the list is sorted. No value changes either way;
  // setting the current state again changes nothing.
  void SetHideDuplicates(bool on);
  bool HideDuplicates() const { return hideDuplicates_; }

  // In-place edit of a row's value: returns the text the edit starts with.
  std::u16string BeginEdit(int row);
  // text is null when the edit was abandoned. While duplicates are hidden, a leader's new
  // value reaches its whole group. A confirmed text is set even when it is the one the edit
  // started with (a folded row whose members differ gets that value for all of them); ended
  // otherwise, such a text changes nothing. Any text is taken (the session refuses empty
  // ones before they come here). False only when the row does not exist.
  bool EndEdit(int row, const std::optional<std::u16string>& text,
               EditEnd how = EditEnd::kConfirmed);
  // The row being edited, or -1.
  int EditingRow() const { return editingRow_; }

  // Every row gets its URL text back.
  void ResetValues();
  // The row (a folded row: its whole group) gets its URL text back. False when it had it.
  bool UndoChange(int row);
  // Some row's value differs from its URL text.
  bool HasChanges() const;
  // The row, or some member of a folded row, is changed.
  bool IsChangedAsShown(int row) const;

  // Header clicks: select the column's ascending mode, or flip it when it was selected.
  void SortByValueColumn();
  void SortByTypeColumn();
  void SortByPageColumn();
  // Orders the visible list by the sort mode; modes outside 0-5 leave it as it is.
  void ApplySort();
  SortArrowPlace SortArrow() const;

  // Rebuilds the request list: one request per changed row, in row order, hidden
  // duplicates included.
  void BuildRequests();
  const std::vector<pdf::CPdfReplacementRequest>& Requests() const { return requests_; }

  int RowCount() const { return static_cast<int>(rows_.size()); }
  const CHyperlinkRow& Row(int row) const { return rows_.at(row); }
  // Row indices in the order they are shown.
  const std::vector<int>& VisibleRows() const { return visible_; }

  // What a visible row shows. A folded row (duplicates hidden) speaks for its group: it is
  // changed when any member is, shows the group's first page and is ordered by it.
  int StateImage(int row) const;
  // A link a reader follows shows the link image, whatever its source.
  int KindImage(int row) const;
  // The page a row shows: its result's, a folded row's first page among its members'; 0 when
  // none has one (the document's own action, a bookmark that shows no page).
  int ShownPage(int row) const;
  // ShownPage as the list shows it: its number, or a dash for 0.
  std::u16string PageText(int row) const;
  // What the window says over the row's kind: that it is a hyperlink, and where it is (a
  // bookmark, a form field, what the document or the page opens), or a typed address.
  std::u16string KindTooltip(int row) const;
  // A folded row whose members hold different values (the view shows a mark instead).
  bool ValueVaries(int row) const;
  // The row itself, or the members of a folded row, in row order.
  std::vector<int> RowsShownBy(int row) const;
  // The pages of the rows a row shows, ascending, each once.
  std::vector<int> PagesShownBy(int row) const;

  // What the checks find in the value the row holds (a folded row: in its members' values),
  // worst first; of one row alone, folded or not.
  std::vector<CValueFinding> Findings(int row) const;
  const std::vector<CValueFinding>& FindingsOfRow(int row) const;
  // What they would find if the row (a folded row: each member) were given `value`.
  std::vector<CValueFinding> FindingsIfSet(int row, std::u16string_view value) const;
  // Rows (in row order, hidden ones too) whose value the rebrand refuses.
  std::vector<int> RefusedRows() const;

 private:
  void SetSortModeAndSort(int mode);
  bool IsFolded(int row) const;
  bool SortsByValue() const;
  void RowsReset();
  void RowsChanged(const std::vector<int>& rows);
  void SetValue(int row, const std::u16string& value, std::vector<int>& changed);
  // The row itself (row must outlive the span), or the members of a folded row.
  std::span<const int> ShownBy(const int& row) const;

  std::vector<CHyperlinkRow> rows_;
  std::vector<int> visible_;
  bool hideDuplicates_ = false;
  int sortMode_ = 0;
  int editingRow_ = -1;
  std::u16string editStart_;
  // The rows of each group, in row order, by leader (empty for a duplicate).
  std::vector<std::vector<int>> members_;
  std::vector<pdf::CPdfReplacementRequest> requests_;
  // What the checks found in each row's value, until it changes.
  mutable std::vector<std::optional<std::vector<CValueFinding>>> findings_;
  IHyperlinkTableView* view_ = nullptr;
};

}  // namespace ostrel
