#pragma once

#include <optional>
#include <string>
#include <vector>

#include "pdf/hyperlinks/PdfReplacementRequest.h"
#include "pdf/hyperlinks/PdfSearchResult.h"
#include "session/HyperlinkRow.h"
#include "session/HyperlinkTableView.h"
#include "session/SortMode.h"

namespace ostrel {

// The table the user edits: one row per rebrandable search result, in search order,
// grouped by equal URL text, with the list of visible rows, the sort mode and the
// replacement requests a rebrand is made of. It needs no window: an attached view is told
// what to redraw.
class CHyperlinkTable {
 public:
  // Images of a visible row (the window's image list indices).
  static constexpr int kImageUnchanged = 0;
  static constexpr int kImageEditing = 1;
  static constexpr int kImageChanged = 2;
  static constexpr int kImageAnnotation = 3;
  static constexpr int kImagePlainText = 4;

  // The view is borrowed; null detaches it.
  void SetView(IHyperlinkTableView* view) { view_ = view; }

  // One row per result, in list order, all visible; hide duplicates is switched off. The
  // results must outlive the table's use of them. Does not sort: ApplySort follows.
  void BuildRows(const pdf::CPdfSearchResultList& results);

  int GetSortMode() const { return sortMode_; }
  // Sets the mode (the view is told the arrow changed); ApplySort orders the rows.
  void SetSortMode(int mode);

  // On: the duplicates leave the visible list and their leader's row stands for the group.
  // Off: the duplicates come back at the end, then the list is sorted. No value changes
  // either way; setting the current state again changes nothing.
  void SetHideDuplicates(bool on);
  bool HideDuplicates() const { return hideDuplicates_; }

  // In-place edit of a row's value: returns the text the edit starts with.
  std::u16string BeginEdit(int row);
  // text is null when the edit was abandoned; a text equal to the one the edit started
  // with changes nothing either. While duplicates are hidden, a leader's new value reaches
  // its whole group. Accepted unless the row does not exist.
  bool EndEdit(int row, const std::optional<std::u16string>& text);

  // Every row gets its URL text back.
  void ResetValues();
  // Some row's value differs from its URL text.
  bool HasChanges() const;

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
  // changed when any member is, and shows the group's first page.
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
  // The row's new value (a folded row's: some member's) is written in the fallback font.
  bool UsesFallbackFont(int row) const;
  // Characters (UTF-16 units) of the row's new value (a folded row's: of its members') that
  // no font can write, each once in the order met; the rebrand refuses such a value.
  std::u16string UnwritableCharacters(int row) const;

 private:
  void SetSortModeAndSort(int mode);
  bool IsFolded(int row) const;
  // The row itself, or the members of a folded row.
  std::vector<int> RowsShownBy(int row) const;
  bool IsChangedAsShown(int row) const;
  void RowsReset();
  void RowsChanged(const std::vector<int>& rows);

  std::vector<CHyperlinkRow> rows_;
  std::vector<int> visible_;
  bool hideDuplicates_ = false;
  int sortMode_ = 0;
  int editingRow_ = -1;
  std::u16string editStart_;
  // The rows of each group, in row order, by leader (empty for a duplicate).
  std::vector<std::vector<int>> members_;
  std::vector<pdf::CPdfReplacementRequest> requests_;
  IHyperlinkTableView* view_ = nullptr;
};

}  // namespace ostrel
