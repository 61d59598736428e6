/*
 * Manages the item list of a sizer and drives the layout of the tree below it. Layout runs the
 * derived CalcMin and then RecalcSizes, which hands each shown item its slot; a nested sizer
 * receives its slot through SetDimension and lays itself out in turn. Removal relies on the item's
 * destructor, which deletes a nested sizer and unlinks a window, so a sizer that should survive
 * must be released from its item first.
 */
#include "ui/toolkit/layout/Sizer.h"

#include <algorithm>

#include "ui/toolkit/layout/Window.h"

namespace ostrel::ui {

wxSizer::~wxSizer() = default;

wxSizerItem* wxSizer::Add(wxWindow* window, int proportion, int flags, int border,
                          wxObject* userData) {
  return Insert(m_items.size(), new wxSizerItem(window, proportion, flags, border, userData));
}

wxSizerItem* wxSizer::Add(wxSizer* sizer, int proportion, int flags, int border,
                          wxObject* userData) {
  return Insert(m_items.size(), new wxSizerItem(sizer, proportion, flags, border, userData));
}

wxSizerItem* wxSizer::Add(int width, int height, int proportion, int flags, int border,
                          wxObject* userData) {
  return Insert(m_items.size(),
                new wxSizerItem(width, height, proportion, flags, border, userData));
}

wxSizerItem* wxSizer::Insert(std::size_t index, wxSizerItem* item) {
  // Ownership is taken before anything else, so the item is freed if growing the list throws.
  std::unique_ptr<wxSizerItem> owned(item);
  index = std::min(index, m_items.size());
  if (wxWindow* window = item->GetWindow()) window->SetContainingSizer(this);
  m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(index), std::move(owned));
  return item;
}

bool wxSizer::Remove(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= m_items.size()) return false;
  m_items.erase(m_items.begin() + index);
  return true;
}

bool wxSizer::Remove(wxSizer* sizer) {
  for (std::size_t i = 0; i < m_items.size(); ++i) {
    // The null test keeps a null argument from matching an item that holds no sizer.
    if (m_items[i]->GetSizer() == sizer && sizer != nullptr) return Remove(static_cast<int>(i));
  }
  return false;
}

bool wxSizer::Remove(wxWindow* window) {
  return Detach(window);
}

bool wxSizer::Detach(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= m_items.size()) return false;
  // Empties the item so that erasing it does not delete the nested sizer. The returned pointer is
  // dropped here, so a caller detaching by index must have fetched it beforehand.
  m_items[static_cast<std::size_t>(index)]->ReleaseSizer();
  m_items.erase(m_items.begin() + index);
  return true;
}

bool wxSizer::Detach(wxSizer* sizer) {
  for (std::size_t i = 0; i < m_items.size(); ++i) {
    if (m_items[i]->GetSizer() == sizer && sizer != nullptr) return Detach(static_cast<int>(i));
  }
  return false;
}

bool wxSizer::Detach(wxWindow* window) {
  for (std::size_t i = 0; i < m_items.size(); ++i) {
    if (m_items[i]->GetWindow() == window && window != nullptr) {
      return Detach(static_cast<int>(i));
    }
  }
  return false;
}

void wxSizer::Clear(bool deleteWindows) {
  for (const auto& item : m_items) {
    // The links are cleared while the windows still exist; DeleteWindows may destroy them next,
    // and its items then forget their window, so clear() does not touch it again.
    if (wxWindow* window = item->GetWindow()) window->SetContainingSizer(nullptr);
  }
  if (deleteWindows) DeleteWindows();
  m_items.clear();
}

void wxSizer::DeleteWindows() {
  for (const auto& item : m_items)
    item->DeleteWindows();
}

void wxSizer::Layout() {
  CalcMin();
  RecalcSizes();
}

void wxSizer::Show(bool show) {
  // An enclosing sizer reads this flag through its item to decide whether this sizer takes up
  // space.
  m_shown = show;
  for (const auto& item : m_items)
    item->Show(show);
}

void wxSizer::SetMinSize(int width, int height) {
  m_minWidth = width;
  m_minHeight = height;
}

bool wxSizer::SetItemMinSize(int index, int width, int height) {
  // A negative index is mapped to one past the end, for which GetItem returns null.
  wxSizerItem* item = GetItem(index < 0 ? m_items.size() : static_cast<std::size_t>(index));
  if (item == nullptr) return false;
  if (wxSizer* nested = item->GetSizer()) {
    nested->SetMinSize(width, height);
  } else {
    // The window needs the value as well, because the item's CalcMin overwrites the item's minimum
    // with the window's. A spacer has only the item's value.
    if (wxWindow* window = item->GetWindow()) window->SetMinSize(width, height);
    item->SetMinSize(width, height);
  }
  return true;
}

bool wxSizer::SetItemMinSize(wxSizer* sizer, int width, int height) {
  if (sizer == nullptr) return false;
  // Direct items are checked before any nested sizer is searched, so a match at this level wins.
  for (const auto& item : m_items) {
    if (item->GetSizer() == sizer) {
      sizer->SetMinSize(width, height);
      return true;
    }
  }
  for (const auto& item : m_items) {
    wxSizer* nested = item->GetSizer();
    if (nested != nullptr && nested->SetItemMinSize(sizer, width, height)) return true;
  }
  return false;
}

bool wxSizer::SetItemMinSize(wxWindow* window, int width, int height) {
  if (window == nullptr) return false;
  for (const auto& item : m_items) {
    if (item->GetWindow() == window) {
      window->SetMinSize(width, height);
      item->SetMinSize(width, height);
      return true;
    }
  }
  for (const auto& item : m_items) {
    wxSizer* nested = item->GetSizer();
    if (nested != nullptr && nested->SetItemMinSize(window, width, height)) return true;
  }
  return false;
}

void wxSizer::SetDimension(int x, int y, int width, int height) {
  m_x = x;
  m_y = y;
  m_width = width;
  m_height = height;
  // The minimum sizes are computed afresh at each level, so changed items are picked up even when
  // the rectangle is the same.
  Layout();
}

wxSize wxSizer::GetMinSize() {
  wxSize size = CalcMin();
  size.width = std::max(size.width, m_minWidth);
  size.height = std::max(size.height, m_minHeight);
  return size;
}

wxSize wxSizer::Fit(wxWindow* window) {
  wxSize size = GetMinSize();
  const wxSize outer = window->GetSize();
  const wxSize client = window->GetClientSize();
  // The sizer measures client space, while SetSize takes the outer size. With an outer size of 216
  // x 239 and a client area of 200 x 200, a minimum of 300 x 100 becomes 316 x 139.
  size.width += outer.width - client.width;
  size.height += outer.height - client.height;
  if (window->IsTopLevel()) {
    if (window->GetMaxWidth() != -1) size.width = std::min(size.width, window->GetMaxWidth());
    if (window->GetMaxHeight() != -1) {
      size.height = std::min(size.height, window->GetMaxHeight());
    }
  }
  window->SetSize(-1, -1, size.width, size.height);
  return size;
}

void wxSizer::SetSizeHints(wxWindow* window) {
  const wxSize size = Fit(window);
  // Takes the larger value per axis, so a minimum set earlier is never lowered. The fitted size
  // already includes the frame.
  window->SetMinSize(std::max(window->GetMinWidth(), size.width),
                     std::max(window->GetMinHeight(), size.height));
}

wxSizerItem* wxSizer::GetItem(std::size_t index) const {
  return index < m_items.size() ? m_items[index].get() : nullptr;
}

}  // namespace ostrel::ui
