/*
 * Holds the rows made from a list of search results and answers what a view shows of them: values,
 * marks, pages and order. A row's number is its result's index and stays fixed; sorting and hiding
 * duplicates change only visible_, a list of row numbers. BuildRows comes first, since the other
 * methods index vectors it sizes. Edits go through SetValue, which drops the row's kept findings,
 * then the view is told and a sort by value is redone. BuildRequests finally turns the changed
 * rows into replacement requests.
 */
#include "session/HyperlinkTable.h"

#include <algorithm>
#include <map>
#include <span>

#include "pdf/hyperlinks/AnnotatedHyperlink.h"
#include "session/ValueCheck.h"
#include "pdf/hyperlinks/HyperlinkSource.h"

namespace ostrel {

// Rows point into `results`, so the list's elements must outlive them. The rows start in result
// order, whatever sort mode is set; ApplySort is not called here.
void CHyperlinkTable::BuildRows(const pdf::CPdfSearchResultList& results) {
  hideDuplicates_ = false;
  editingRow_ = -1;
  rows_.clear();
  visible_.clear();
  requests_.clear();
  members_.assign(results.size(), {});
  findings_.assign(results.size(), std::nullopt);
  std::map<std::u16string, int> leaders;
  for (const auto& result : results) {
    const int index = static_cast<int>(rows_.size());
    CHyperlinkRow row;
    row.result = result.get();
    row.source = pdf::SourceOf(*result);
    row.annotated = pdf::IsFollowedLink(row.source);
    row.value = result->GetValue();
    // emplace keeps an entry that already exists, so each row gets the index of the first row with
    // its URL. URLs A, B, A give groups 0, 1, 0 and members_ {0, 2}, {1}, {}: only a leader's
    // entry is filled.
    row.group = leaders.emplace(result->GetValue(), index).first->second;
    members_[row.group].push_back(index);
    visible_.push_back(index);
    rows_.push_back(std::move(row));
  }
  RowsReset();
}

// Stores the mode and moves the arrow only; the rows keep their order until ApplySort runs.
void CHyperlinkTable::SetSortMode(int mode) {
  sortMode_ = mode;
  if (view_ != nullptr) view_->OnSortArrowChanged();
}

void CHyperlinkTable::SetHideDuplicates(bool on) {
  if (on == hideDuplicates_) return;
  hideDuplicates_ = on;
  if (on) {
    std::erase_if(visible_, [this](int row) { return !rows_[row].IsGroupLeader(row); });
    // A folded row shows its group's first page, which may come before its leader's: sorted
    // by page, it moves up to it.
    RowsReset();
    ApplySort();
  } else {
    // The duplicates join at the end, and ApplySort moves them into place. With a mode outside
    // SortMode's range it returns early and they stay there, which the RowsReset before it still
    // reports.
    for (int index = 0; index < RowCount(); ++index) {
      if (!rows_[index].IsGroupLeader(index)) visible_.push_back(index);
    }
    RowsReset();
    ApplySort();
  }
}

std::u16string CHyperlinkTable::BeginEdit(int row) {
  if (row < 0 || row >= RowCount()) return {};
  editingRow_ = row;
  // Kept so that EndEdit can tell whether the text was touched. On a folded row this is the
  // leader's value, even where other members differ.
  editStart_ = rows_[row].value;
  RowsChanged({row});
  return editStart_;
}

// No `text` leaves the values alone and just ends the edit. Example: a folded row whose members
// hold "x" and "y" shows "x"; ending with "x" implicitly keeps "y", while any other ending writes
// "x" to both.
bool CHyperlinkTable::EndEdit(int row, const std::optional<std::u16string>& text, EditEnd how) {
  if (row < 0 || row >= RowCount()) return false;
  // Starts with the row itself, so that it is redrawn without its editing mark even when no value
  // is written.
  std::vector<int> changed{row};
  const bool wasEditing = editingRow_ == row;
  // Ended by something other than the user, the text the edit showed is no edit: on a
  // folded row whose members differ it would spread the leader's value over the others.
  const bool unchanged = wasEditing && text && *text == editStart_;
  if (text && !(unchanged && how == EditEnd::kImplicit)) {
    changed.clear();
    for (int member : ShownBy(row))
      SetValue(member, *text, changed);
    if (changed.empty()) changed.push_back(row);
  }
  // Cleared before the view is told, because StateImage gives the editing mark as long as
  // editingRow_ names the row.
  if (wasEditing) editingRow_ = -1;
  RowsChanged(changed);
  if (SortsByValue()) {
    // The list must not be reordered under the edit control: a view defers the sort.
    if (view_ != nullptr) {
      view_->OnResortRequested();
    } else {
      ApplySort();
    }
  }
  return true;
}

void CHyperlinkTable::SetValue(int row, const std::u16string& value, std::vector<int>& changed) {
  rows_[row].value = value;
  // The kept findings belong to the old value; without this, FindingsOfRow would go on returning
  // them.
  findings_[row].reset();
  changed.push_back(row);
}

void CHyperlinkTable::ResetValues() {
  std::vector<int> changed;
  for (int index = 0; index < RowCount(); ++index)
    SetValue(index, rows_[index].result->GetValue(), changed);
  editingRow_ = -1;
  RowsChanged(changed);
  if (SortsByValue()) ApplySort();
}

// On a folded row this restores every member, including when only a hidden one was changed.
bool CHyperlinkTable::UndoChange(int row) {
  if (row < 0 || row >= RowCount() || !IsChangedAsShown(row)) return false;
  std::vector<int> changed;
  for (int member : ShownBy(row))
    SetValue(member, rows_[member].result->GetValue(), changed);
  RowsChanged(changed);
  if (SortsByValue()) ApplySort();
  return true;
}

bool CHyperlinkTable::SortsByValue() const {
  return sortMode_ == static_cast<int>(SortMode::ValueAscending) ||
         sortMode_ == static_cast<int>(SortMode::ValueDescending);
}

bool CHyperlinkTable::HasChanges() const {
  return std::any_of(rows_.begin(), rows_.end(),
                     [](const CHyperlinkRow& r) { return r.IsChanged(); });
}

void CHyperlinkTable::SortByValueColumn() {
  SetSortModeAndSort(sortMode_ == static_cast<int>(SortMode::ValueAscending)
                         ? static_cast<int>(SortMode::ValueDescending)
                         : static_cast<int>(SortMode::ValueAscending));
}

void CHyperlinkTable::SortByTypeColumn() {
  SetSortModeAndSort(sortMode_ == static_cast<int>(SortMode::TypeLinksFirst)
                         ? static_cast<int>(SortMode::TypePlainFirst)
                         : static_cast<int>(SortMode::TypeLinksFirst));
}

void CHyperlinkTable::SortByPageColumn() {
  SetSortModeAndSort(sortMode_ == static_cast<int>(SortMode::PageAscending)
                         ? static_cast<int>(SortMode::PageDescending)
                         : static_cast<int>(SortMode::PageAscending));
}

void CHyperlinkTable::SetSortModeAndSort(int mode) {
  SetSortMode(mode);
  ApplySort();
}

void CHyperlinkTable::ApplySort() {
  if (sortMode_ < 0 || sortMode_ > static_cast<int>(SortMode::ValueDescending)) return;
  const auto mode = static_cast<SortMode>(sortMode_);
  // Indexed by row number, hence sized by rows_ and not by visible_. Worked out once per row,
  // since ShownPage walks all members of a folded row and the comparison runs many times.
  std::vector<int> pages(rows_.size());
  for (int row : visible_)
    pages[row] = ShownPage(row);
  // Ties fall back to the row number, as std::sort does not keep the order of equal elements.
  // Descending modes reverse the tie too, so they mirror the ascending ones: with row 0 plain and
  // rows 1 and 2 links, links first gives 1, 2, 0 and plain first 0, 2, 1. Rows without a page
  // count as page 0 and lead the ascending order. Values compare by UTF-16 unit, so "Z" sorts
  // before "a".
  auto before = [this, mode, &pages](int a, int b) {
    const CHyperlinkRow& ra = rows_[a];
    const CHyperlinkRow& rb = rows_[b];
    switch (mode) {
      // By the page a row shows: a folded row's first page.
      case SortMode::PageAscending:
        if (pages[a] != pages[b]) return pages[a] < pages[b];
        return a < b;
      case SortMode::PageDescending:
        if (pages[a] != pages[b]) return pages[a] > pages[b];
        return a > b;
      case SortMode::TypeLinksFirst:
        if (ra.annotated != rb.annotated) return ra.annotated;
        return a < b;
      case SortMode::TypePlainFirst:
        if (ra.annotated != rb.annotated) return rb.annotated;
        return a > b;
      case SortMode::ValueAscending:
        if (ra.value != rb.value) return ra.value < rb.value;
        return a < b;
      case SortMode::ValueDescending:
        if (ra.value != rb.value) return ra.value > rb.value;
        return a > b;
    }
    return a < b;
  };
  std::sort(visible_.begin(), visible_.end(), before);
  RowsReset();
}

// The numbers here must stay in step with SortMode, whose values the column methods store in
// sortMode_.
SortArrowPlace CHyperlinkTable::SortArrow() const {
  switch (sortMode_) {
    case 0:
      return {SortColumn::Page, SortDirection::Ascending};
    case 1:
      return {SortColumn::Page, SortDirection::Descending};
    case 2:
      return {SortColumn::Type, SortDirection::Ascending};
    case 3:
      return {SortColumn::Type, SortDirection::Descending};
    case 4:
      return {SortColumn::Value, SortDirection::Ascending};
    case 5:
      return {SortColumn::Value, SortDirection::Descending};
    default:
      return {};
  }
}

void CHyperlinkTable::BuildRequests() {
  requests_.clear();
  // Goes through rows_, not visible_, so duplicates that are folded away get their requests too,
  // in result order whatever the sort.
  for (const CHyperlinkRow& row : rows_) {
    if (!row.IsChanged()) continue;
    pdf::CPdfReplacementRequest request(*row.result);
    request.SetReplacement(row.value);
    requests_.push_back(request);
  }
}

// True for a leader without duplicates as well; its member list then holds just itself.
bool CHyperlinkTable::IsFolded(int row) const {
  return hideDuplicates_ && rows_.at(row).IsGroupLeader(row);
}

bool CHyperlinkTable::IsChangedAsShown(int row) const {
  const std::span<const int> shown = ShownBy(row);
  return std::any_of(shown.begin(), shown.end(),
                     [this](int member) { return rows_[member].IsChanged(); });
}

// Takes `row` by reference because the span of an unfolded row points at the caller's variable,
// which must outlive the span; a temporary will not do. RowsShownBy returns a copy instead.
std::span<const int> CHyperlinkTable::ShownBy(const int& row) const {
  return IsFolded(row) ? std::span<const int>(members_[row]) : std::span<const int>(&row, 1);
}

bool CHyperlinkTable::ValueVaries(int row) const {
  if (!IsFolded(row)) return false;
  return std::any_of(members_[row].begin(), members_[row].end(),
                     [this, row](int member) { return rows_[member].value != rows_[row].value; });
}

std::vector<int> CHyperlinkTable::RowsShownBy(int row) const {
  return IsFolded(row) ? members_[row] : std::vector<int>{row};
}

std::vector<int> CHyperlinkTable::PagesShownBy(int row) const {
  std::vector<int> pages;
  for (int member : ShownBy(row))
    pages.push_back(rows_[member].result->GetPage());
  // std::unique drops only neighbouring equals, so the sort must come first: 3, 1, 3 becomes 1, 3.
  // Page 0 stays in the list here, unlike in ShownPage.
  std::sort(pages.begin(), pages.end());
  pages.erase(std::unique(pages.begin(), pages.end()), pages.end());
  return pages;
}

// Fills findings_ although const, so calls from several threads would need a lock. The reference
// holds until SetValue touches the row or BuildRows runs.
const std::vector<CValueFinding>& CHyperlinkTable::FindingsOfRow(int row) const {
  // Kept until the row's value changes: a folded row of many members asks for all of them
  // each time it is drawn.
  std::optional<std::vector<CValueFinding>>& kept = findings_.at(row);
  if (!kept) kept = CheckValue(rows_[row], rows_[row].value);
  return *kept;
}

std::vector<CValueFinding> CHyperlinkTable::Findings(int row) const {
  std::vector<CValueFinding> findings;
  for (int member : ShownBy(row)) {
    const std::vector<CValueFinding>& own = FindingsOfRow(member);
    if (!own.empty()) MergeFindings(findings, own);
  }
  return findings;
}

// Checks a value that is not set, so it neither reads nor fills the kept findings.
std::vector<CValueFinding> CHyperlinkTable::FindingsIfSet(int row,
                                                          std::u16string_view value) const {
  std::vector<CValueFinding> findings;
  for (int member : ShownBy(row))
    MergeFindings(findings, CheckValue(rows_[member], value));
  return findings;
}

std::vector<int> CHyperlinkTable::RefusedRows() const {
  std::vector<int> refused;
  for (int row = 0; row < RowCount(); ++row) {
    const std::vector<CValueFinding> findings = FindingsOfRow(row);
    // Looks at the first finding alone, as StateImage does: both rely on the gravest one standing
    // first.
    if (!findings.empty() && findings.front().kind == CValueFinding::Kind::kRefusal)
      refused.push_back(row);
  }
  return refused;
}

// The order of the tests decides: editing hides any other state, and an unchanged row shows no
// mark even if its value has findings.
int CHyperlinkTable::StateImage(int row) const {
  if (row == editingRow_) return kImageEditing;
  if (!IsChangedAsShown(row)) return kImageUnchanged;
  const std::vector<CValueFinding> findings = Findings(row);
  if (findings.empty()) return kImageChanged;
  switch (findings.front().kind) {
    case CValueFinding::Kind::kRefusal:
      return kImageRefused;
    case CValueFinding::Kind::kWarning:
      return kImageWarning;
    case CValueFinding::Kind::kNote:
      return kImageNote;
  }
  return kImageChanged;
}

int CHyperlinkTable::KindImage(int row) const {
  return rows_.at(row).annotated ? kImageAnnotation : kImagePlainText;
}

// The lowest page above 0 among the rows shown, or 0 when none has one: pages 0, 7, 3 give 3.
int CHyperlinkTable::ShownPage(int row) const {
  int page = 0;
  for (int member : RowsShownBy(row)) {
    const int own = rows_[member].result->GetPage();
    if (own > 0 && (page == 0 || own < page)) page = own;
  }
  return page;
}

std::u16string CHyperlinkTable::PageText(int row) const {
  const int page = ShownPage(row);
  if (page == 0) return u"\u2014";
  const std::string digits = std::to_string(page);
  return std::u16string(digits.begin(), digits.end());
}

std::u16string CHyperlinkTable::KindTooltip(int row) const {
  switch (rows_.at(row).source) {
    case pdf::HyperlinkSource::kLink:
      return u"This is a Hyperlink";
    case pdf::HyperlinkSource::kText:
      return u"This is a Plain Text Url";
    case pdf::HyperlinkSource::kOutline:
      return u"This is a Hyperlink in a Bookmark";
    case pdf::HyperlinkSource::kWidget:
      return u"This is a Hyperlink in a Form Field";
    case pdf::HyperlinkSource::kDocument:
      return u"This is a Hyperlink the Document Opens";
    case pdf::HyperlinkSource::kPage:
      return u"This is a Hyperlink the Page Opens";
  }
  return u"This is a Plain Text Url";
}

void CHyperlinkTable::RowsReset() {
  if (view_ != nullptr) view_->OnRowsReset();
}

// `rows` are row numbers, not places in visible_, and may include members hidden under a folded
// row.
void CHyperlinkTable::RowsChanged(const std::vector<int>& rows) {
  if (view_ != nullptr) view_->OnRowsChanged(rows);
}

}  // namespace ostrel
