#pragma once

#include <vector>

namespace ostrel {

// What shows the hyperlink table (the main window's list view). The table calls it after
// each operation that changes what is shown; rows are row indices, which the view's items
// carry.
class IHyperlinkTableView {
 public:
  virtual ~IHyperlinkTableView() = default;
  // The visible list changed (rows added, removed or reordered): show VisibleRows() anew.
  virtual void OnRowsReset() = 0;
  // What these rows show (value, state image) changed: redraw their items if visible.
  virtual void OnRowsChanged(const std::vector<int>& rows) = 0;
  // ApplySort should run once the edit in progress has completely finished.
  virtual void OnResortRequested() = 0;
  // SortArrow() changed.
  virtual void OnSortArrowChanged() = 0;
};

}  // namespace ostrel
