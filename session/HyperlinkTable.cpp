#include "session/HyperlinkTable.h"

#include <algorithm>
#include <map>

#include "pdf/hyperlinks/HyperlinkSource.h"

namespace ostrel {

void CHyperlinkTable::BuildRows(const pdf::CPdfSearchResultList& results) {
  hideDuplicates_ = false;
  editingRow_ = -1;
  rows_.clear();
  visible_.clear();
  requests_.clear();
  members_.assign(results.size(), {});
  std::map<std::u16string, int> leaders;
  for (const auto& result : results) {
    const int index = static_cast<int>(rows_.size());
    CHyperlinkRow row;
    row.result = result.get();
    row.source = pdf::SourceOf(*result);
    row.annotated = pdf::IsFollowedLink(row.source);
    row.value = result->GetValue();
    row.group = leaders.emplace(result->GetValue(), index).first->second;
    members_[row.group].push_back(index);
    visible_.push_back(index);
    rows_.push_back(std::move(row));
  }
  RowsReset();
}

void CHyperlinkTable::SetSortMode(int mode) {
  sortMode_ = mode;
  if (view_ != nullptr) view_->OnSortArrowChanged();
}

void CHyperlinkTable::SetHideDuplicates(bool on) {
  if (on == hideDuplicates_) return;
  hideDuplicates_ = on;
  if (on) {
    std::erase_if(visible_, [this](int row) { return !rows_[row].IsGroupLeader(row); });
    RowsReset();
  } else {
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
  editStart_ = rows_[row].value;
  RowsChanged({row});
  return editStart_;
}

bool CHyperlinkTable::EndEdit(int row, const std::optional<std::u16string>& text) {
  if (row < 0 || row >= RowCount()) return false;
  std::vector<int> changed{row};
  // Confirming the text the edit showed is no edit: on a folded row whose members differ
  // it would otherwise spread the first member's value over the others.
  const bool wasEditing = editingRow_ == row;
  if (text && !(wasEditing && *text == editStart_)) {
    if (IsFolded(row)) {
      changed = members_[row];
      for (int member : changed)
        rows_[member].value = *text;
    } else {
      rows_[row].value = *text;
    }
  }
  if (editingRow_ == row) editingRow_ = -1;
  RowsChanged(changed);
  if (sortMode_ == static_cast<int>(SortMode::ValueAscending) ||
      sortMode_ == static_cast<int>(SortMode::ValueDescending)) {
    // The list must not be reordered under the edit control: a view defers the sort.
    if (view_ != nullptr) {
      view_->OnResortRequested();
    } else {
      ApplySort();
    }
  }
  return true;
}

void CHyperlinkTable::ResetValues() {
  std::vector<int> changed;
  for (int index = 0; index < RowCount(); ++index) {
    rows_[index].value = rows_[index].result->GetValue();
    changed.push_back(index);
  }
  editingRow_ = -1;
  RowsChanged(changed);
  if (sortMode_ == static_cast<int>(SortMode::ValueAscending) ||
      sortMode_ == static_cast<int>(SortMode::ValueDescending)) {
    ApplySort();
  }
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
  auto before = [this, mode](int a, int b) {
    const CHyperlinkRow& ra = rows_[a];
    const CHyperlinkRow& rb = rows_[b];
    switch (mode) {
      case SortMode::PageAscending:
        if (ra.result->GetPage() != rb.result->GetPage()) {
          return ra.result->GetPage() < rb.result->GetPage();
        }
        return a < b;
      case SortMode::PageDescending:
        if (ra.result->GetPage() != rb.result->GetPage()) {
          return ra.result->GetPage() > rb.result->GetPage();
        }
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
  for (const CHyperlinkRow& row : rows_) {
    if (!row.IsChanged()) continue;
    pdf::CPdfReplacementRequest request(*row.result);
    request.SetReplacement(row.value);
    requests_.push_back(request);
  }
}

bool CHyperlinkTable::IsFolded(int row) const {
  return hideDuplicates_ && rows_.at(row).IsGroupLeader(row);
}

bool CHyperlinkTable::IsChangedAsShown(int row) const {
  if (!IsFolded(row)) return rows_.at(row).IsChanged();
  return std::any_of(members_[row].begin(), members_[row].end(),
                     [this](int member) { return rows_[member].IsChanged(); });
}

bool CHyperlinkTable::ValueVaries(int row) const {
  if (!IsFolded(row)) return false;
  return std::any_of(members_[row].begin(), members_[row].end(),
                     [this, row](int member) { return rows_[member].value != rows_[row].value; });
}

std::vector<int> CHyperlinkTable::RowsShownBy(int row) const {
  return IsFolded(row) ? members_[row] : std::vector<int>{row};
}

bool CHyperlinkTable::UsesFallbackFont(int row) const {
  const std::vector<int> shown = RowsShownBy(row);
  return std::any_of(shown.begin(), shown.end(),
                     [this](int member) { return rows_[member].UsesFallbackFont(); });
}

std::u16string CHyperlinkTable::UnwritableCharacters(int row) const {
  std::u16string characters;
  for (int member : RowsShownBy(row)) {
    const std::u16string unwritable = rows_[member].UnwritableCharacters();
    for (std::size_t at = 0; at < unwritable.size();) {
      const std::size_t length = pdf::CharacterLength(unwritable, at);
      pdf::AppendCharacterOnce(characters, std::u16string_view(unwritable).substr(at, length));
      at += length;
    }
  }
  return characters;
}

int CHyperlinkTable::StateImage(int row) const {
  if (row == editingRow_) return kImageEditing;
  return IsChangedAsShown(row) ? kImageChanged : kImageUnchanged;
}

int CHyperlinkTable::KindImage(int row) const {
  return rows_.at(row).annotated ? kImageAnnotation : kImagePlainText;
}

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

void CHyperlinkTable::RowsChanged(const std::vector<int>& rows) {
  if (view_ != nullptr) view_->OnRowsChanged(rows);
}

}  // namespace ostrel
