/*
 * Wraps one window, nested sizer or spacer so that a sizer can measure and place them alike. The
 * kind selects which pointer is used in each operation; an item whose content was released or
 * destroyed becomes KindNone, counts as hidden and is passed over by layout. CalcMin refreshes the
 * stored minimum, and SetDimension later turns a slot into the content's rectangle by applying the
 * ratio first and the borders second.
 */
#include "ui/toolkit/layout/SizerItem.h"

#include <algorithm>

#include "ui/toolkit/layout/Sizer.h"
#include "ui/toolkit/layout/SizerFlags.h"
#include "ui/toolkit/layout/Window.h"

namespace ostrel::ui {

wxSizerItem::wxSizerItem(wxWindow* window, int proportion, int flags, int border,
                         wxObject* userData)
    : m_kind(KindWindow),
      m_window(window),
      m_proportion(proportion),
      m_border(border),
      m_flags(flags),
      m_userData(userData) {
  // The current size serves as the first minimum and fixes the ratio for SHAPED; CalcMin later
  // replaces the minimum but not the ratio.
  const wxSize size = window->GetSize();
  m_minSize = size;
  if ((flags & FIXED_MINSIZE) != 0) window->SetMinSize(size.width, size.height);
  SetRatio(size.width, size.height);
}

wxSizerItem::wxSizerItem(wxSizer* sizer, int proportion, int flags, int border, wxObject* userData)
    : m_kind(KindSizer),
      m_sizer(sizer),
      m_proportion(proportion),
      m_border(border),
      m_flags(flags),
      m_userData(userData) {}

wxSizerItem::wxSizerItem(int width, int height, int proportion, int flags, int border,
                         wxObject* userData)
    : m_kind(KindSpacer),
      m_spacer(new Spacer{width, height, true}),
      m_minSize{width, height},
      m_proportion(proportion),
      m_border(border),
      m_flags(flags),
      m_userData(userData) {
  SetRatio(width, height);
}

wxSizerItem::~wxSizerItem() {
  // The window is only unlinked, since the item does not own it. Nested sizer, spacer and user
  // data are owned and deleted.
  if (m_kind == KindWindow && m_window != nullptr) m_window->SetContainingSizer(nullptr);
  delete m_sizer;
  delete m_spacer;
  delete m_userData;
}

void wxSizerItem::DeleteWindows() {
  switch (m_kind) {
    case KindWindow:
      // Unlinking comes before Destroy, while the window is still there. Dropping the pointer and
      // the kind keeps the destructor from using it afterwards.
      m_window->SetContainingSizer(nullptr);
      m_window->Destroy();
      m_window = nullptr;
      m_kind = KindNone;
      break;
    case KindSizer:
      m_sizer->DeleteWindows();
      break;
    default:
      break;
  }
}

wxSize wxSizerItem::AddBorder(wxSize size) const {
  // Each flagged side adds the border once: 50 x 20 with border 5 on the left and top gives 55 x
  // 25, and on all sides 60 x 30.
  if ((m_flags & BORDER_LEFT) != 0) size.width += m_border;
  if ((m_flags & BORDER_RIGHT) != 0) size.width += m_border;
  if ((m_flags & BORDER_TOP) != 0) size.height += m_border;
  if ((m_flags & BORDER_BOTTOM) != 0) size.height += m_border;
  return size;
}

wxSize wxSizerItem::GetSize() const {
  wxSize size;
  switch (m_kind) {
    case KindWindow:
      size = m_window->GetSize();
      break;
    case KindSizer:
      size = m_sizer->GetSize();
      break;
    case KindSpacer:
      size = {m_spacer->width, m_spacer->height};
      break;
    default:
      break;
  }
  return AddBorder(size);
}

wxSize wxSizerItem::GetMinSizeWithBorder() const {
  return AddBorder(m_minSize);
}

wxSize wxSizerItem::CalcMin() {
  if (m_kind == KindWindow) {
    m_minSize = m_window->GetMinSize();
  } else if (m_kind == KindSizer) {
    m_minSize = m_sizer->GetMinSize();
    // A nested sizer has no size when it is added, so its ratio is taken from the first computed
    // minimum; 0 means not set yet.
    if ((m_flags & SHAPED) != 0 && m_ratio == 0) SetRatio(m_minSize.width, m_minSize.height);
  }
  return GetMinSizeWithBorder();
}

void wxSizerItem::SetDimension(int x, int y, int width, int height) {
  if ((m_flags & SHAPED) != 0 && m_ratio > 0) {
    // Shrinks one axis to keep the ratio. With ratio 2, a slot of 100 x 80 would need width 160,
    // so the height drops to 50 and vertical centring moves y by 15. A slot of 200 x 80 keeps its
    // height, and the width drops to 160.
    const int ratioWidth = static_cast<int>(height * m_ratio);
    if (ratioWidth > width) {
      const int ratioHeight = static_cast<int>(width / m_ratio);
      if ((m_flags & ALIGN_CENTER_VERTICAL) != 0) {
        y += (height - ratioHeight) / 2;
      } else if ((m_flags & ALIGN_BOTTOM) != 0) {
        y += height - ratioHeight;
      }
      height = ratioHeight;
    } else if (ratioWidth < width) {
      if ((m_flags & ALIGN_CENTER_HORIZONTAL) != 0) {
        x += (width - ratioWidth) / 2;
      } else if ((m_flags & ALIGN_RIGHT) != 0) {
        x += width - ratioWidth;
      }
      width = ratioWidth;
    }
  }
  // The position is the corner before the borders are taken off, while m_rect below is the area
  // inside them.
  m_position = {x, y};
  if ((m_flags & BORDER_LEFT) != 0) {
    x += m_border;
    width -= m_border;
  }
  if ((m_flags & BORDER_RIGHT) != 0) width -= m_border;
  if ((m_flags & BORDER_TOP) != 0) {
    y += m_border;
    height -= m_border;
  }
  if ((m_flags & BORDER_BOTTOM) != 0) height -= m_border;
  m_rect = {x, y, width, height};

  // A slot smaller than the borders leaves nothing rather than a negative size (which a
  // window would read as "keep the current size").
  const int placedWidth = std::max(0, width);
  const int placedHeight = std::max(0, height);
  switch (m_kind) {
    case KindWindow:
      m_window->SetSize(x, y, placedWidth, placedHeight, wxWindow::SizeAllowMinusOne);
      break;
    case KindSizer:
      // This lays out the nested sizer's own items, which carries the layout down the tree.
      m_sizer->SetDimension(x, y, placedWidth, placedHeight);
      break;
    case KindSpacer:
      m_spacer->width = placedWidth;
      m_spacer->height = placedHeight;
      break;
    default:
      break;
  }
}

bool wxSizerItem::IsShown() const {
  switch (m_kind) {
    case KindWindow:
      return m_window->IsShown();
    case KindSizer:
      return m_sizer->IsShown();
    case KindSpacer:
      return m_spacer->shown;
    default:
      return false;
  }
}

void wxSizerItem::Show(bool show) {
  switch (m_kind) {
    case KindWindow:
      m_window->Show(show);
      break;
    case KindSizer:
      m_sizer->Show(show);
      break;
    case KindSpacer:
      m_spacer->shown = show;
      break;
    default:
      break;
  }
}

wxSizer* wxSizerItem::ReleaseSizer() {
  wxSizer* sizer = GetSizer();
  if (sizer != nullptr) {
    m_sizer = nullptr;
    // Without the kind change, the other methods would go on to use the null sizer pointer.
    m_kind = KindNone;
  }
  return sizer;
}

void wxSizerItem::SetRatio(int width, int height) {
  // A zero side falls back to 1.0, which avoids dividing by zero and also counts as set, so
  // CalcMin does not replace it.
  m_ratio = (width != 0 && height != 0) ? static_cast<double>(width) / height : 1.0;
}

}  // namespace ostrel::ui
