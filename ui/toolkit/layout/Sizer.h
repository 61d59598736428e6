// wxSizer: an ordered list of items (windows, nested sizers, spacers) laid out in a
// rectangle. The sizer owns its items, and through them its nested sizers; windows are not
// owned. Derived sizers supply the arithmetic (CalcMin, RecalcSizes): see wxBoxSizer.
//
// Building a layout:
//   auto* row = new wxBoxSizer(HORIZONTAL);
//   row->Add(&icon, 0, ALIGN_CENTER | BORDER_LEFT, 5);   // window, proportion, flags, border
//   row->Add(0, 0, 1);                                   // stretch spacer
//   row->Add(&label, 0, ALIGN_CENTER);
//   auto* column = new wxBoxSizer(VERTICAL);
//   column->Add(row, 0, EXPAND);                         // column owns row from here on
//   window.SetSizer(column);                             // window owns column
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "ui/toolkit/layout/Geometry.h"
#include "ui/toolkit/layout/Object.h"
#include "ui/toolkit/layout/SizerFlags.h"
#include "ui/toolkit/layout/SizerItem.h"

namespace ostrel::ui {

class wxWindow;

// Holds nothing; kept so that a sizer is, as in the program's model, also a client-data
// container.
class wxClientDataContainer {};

class wxSizer : public wxObject, public wxClientDataContainer {
 public:
  wxSizer() = default;
  // Deletes all items (and with them the nested sizers); windows stay.
  ~wxSizer() override;

  // Adding: all append through Insert and return the new item (owned by the sizer).
  wxSizerItem* Add(wxWindow* window, int proportion = 0, int flags = 0, int border = 0,
                   wxObject* userData = nullptr);
  wxSizerItem* Add(wxSizer* sizer, int proportion = 0, int flags = 0, int border = 0,
                   wxObject* userData = nullptr);
  wxSizerItem* Add(int width, int height, int proportion = 0, int flags = 0, int border = 0,
                   wxObject* userData = nullptr);
  // Takes ownership of item; an index past the end appends. A window item's containing
  // sizer becomes this sizer.
  virtual wxSizerItem* Insert(std::size_t index, wxSizerItem* item);

  // Remove deletes the item and a nested sizer; Remove(window) is Detach(window).
  virtual bool Remove(int index);
  virtual bool Remove(wxSizer* sizer);
  virtual bool Remove(wxWindow* window);
  // Detach deletes the item but not a nested sizer (the caller owns it again); a detached
  // window's containing sizer is cleared. False when the index is out of range or nothing
  // was found (only direct items are searched).
  virtual bool Detach(int index);
  virtual bool Detach(wxSizer* sizer);
  virtual bool Detach(wxWindow* window);
  // Clears every window's containing sizer, destroys the windows when asked, deletes all
  // items.
  virtual void Clear(bool deleteWindows = false);
  // Destroys the windows of all items, recursively.
  virtual void DeleteWindows();

  virtual void RecalcSizes() = 0;
  virtual wxSize CalcMin() = 0;
  // CalcMin, then RecalcSizes.
  virtual void Layout();
  // Shows or hides every item: windows, nested sizers (recursively) and spacers.
  virtual void Show(bool show);
  // The sizer's own minimum size (0, 0 initially).
  virtual void SetMinSize(int width, int height);
  // Sets an item's minimum size (a window's too; by index, a nested sizer's SetMinSize).
  // The window and sizer forms also search nested sizers. False when nothing was found.
  virtual bool SetItemMinSize(int index, int width, int height);
  virtual bool SetItemMinSize(wxSizer* sizer, int width, int height);
  virtual bool SetItemMinSize(wxWindow* window, int width, int height);

  // Stores the rectangle and lays the items out in it.
  void SetDimension(int x, int y, int width, int height);
  // CalcMin, each axis raised to the sizer's own minimum size.
  wxSize GetMinSize();
  // Resizes the window (position kept) to the sizer's minimum size plus the window's frame,
  // capped by a top-level window's maximum size; returns that size.
  wxSize Fit(wxWindow* window);
  // Fit, then raises the window's minimum size to the fitted size.
  void SetSizeHints(wxWindow* window);

  wxSizerItem* GetItem(std::size_t index) const;
  std::size_t GetItemCount() const { return m_items.size(); }
  wxSize GetSize() const { return {m_width, m_height}; }
  wxPoint GetPosition() const { return {m_x, m_y}; }
  bool IsShown() const { return m_shown; }

 protected:
  const std::vector<std::unique_ptr<wxSizerItem>>& Items() const { return m_items; }

  int m_width = 0;
  int m_height = 0;
  int m_minWidth = 0;
  int m_minHeight = 0;
  int m_x = 0;
  int m_y = 0;

 private:
  std::vector<std::unique_ptr<wxSizerItem>> m_items;
  bool m_shown = true;
};

}  // namespace ostrel::ui
