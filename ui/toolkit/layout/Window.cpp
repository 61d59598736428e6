/*
 * Resolves requested, minimum and best window sizes and hands the final rectangle to the platform
 * through DoMove. Unset minimum sizes fall back on the cached best size, which by default comes
 * from the owned sizer or, without one, from the minimum and current size. That cache holds until
 * InvalidateBestSize, so a change that affects the best size shows up only after that call.
 */
#include "ui/toolkit/layout/Window.h"

#include "ui/toolkit/layout/Sizer.h"

namespace ostrel::ui {

wxWindow::~wxWindow() {
  // The sizer's item holds a plain pointer to this window, which would dangle if the item stayed.
  if (m_containingSizer != nullptr) m_containingSizer->Detach(this);
  delete m_sizer;
}

void wxWindow::SetSize(int x, int y, int width, int height, int flags) {
  const wxPoint pos = GetPosition();
  const wxSize size = GetSize();
  if (x == pos.x && y == pos.y && width == size.width && height == size.height &&
      (flags & SizeForce) == 0) {
    return;
  }
  if ((flags & SizeAllowMinusOne) == 0) {
    if (x == -1) x = pos.x;
    if (y == -1) y = pos.y;
  }
  wxSize best{-1, -1};
  bool haveBest = false;
  if (width == -1) {
    if ((flags & SizeAutoWidth) != 0) {
      best = GetBestSize();
      haveBest = true;
      width = best.width;
    } else {
      width = size.width;
    }
  }
  if (height == -1) {
    if ((flags & SizeAutoHeight) != 0) {
      if (!haveBest) best = GetBestSize();
      height = best.height;
    } else {
      height = size.height;
    }
  }
  DoMove(x, y, width, height);
}

wxSize wxWindow::GetBestSize() {
  if (m_bestSize.width == -1 || m_bestSize.height == -1) m_bestSize = DoGetBestSize();
  return m_bestSize;
}

void wxWindow::InvalidateBestSize() {
  // An ancestor's sizer may have measured this window, so its cached size can be stale too.
  for (wxWindow* window = this; window != nullptr; window = window->m_parent) {
    window->m_bestSize = {-1, -1};
  }
}

wxSize wxWindow::GetMinSize() {
  wxSize result{m_minWidth, m_minHeight};
  // Only unset components are filled: a minimum of (100, -1) with a best size of (80, 24) gives
  // (100, 24).
  if (result.width == -1 || result.height == -1) {
    const wxSize best = GetBestSize();
    if (result.width == -1) result.width = best.width;
    if (result.height == -1) result.height = best.height;
  }
  return result;
}

void wxWindow::SetSizer(wxSizer* sizer, bool deleteOld) {
  // Passing the current sizer again must not delete it, since it stays installed.
  if (sizer != m_sizer && deleteOld) delete m_sizer;
  m_sizer = sizer;
}

void wxWindow::SetSizerAndFit(wxSizer* sizer, bool deleteOld) {
  SetSizer(sizer, deleteOld);
  if (sizer != nullptr) sizer->SetSizeHints(this);
}

void wxWindow::Layout() {
  if (m_sizer == nullptr) return;
  const wxSize client = GetClientSize();
  m_sizer->SetDimension(0, 0, client.width, client.height);
}

wxSize wxWindow::DoGetBestSize() {
  if (m_sizer != nullptr) {
    wxSize result = m_sizer->GetMinSize();
    // A sizer minimum of 150 x 100 with outer size 216 x 239 and client size 200 x 200 gives 166 x
    // 139.
    const wxSize outer = GetSize();
    const wxSize client = GetClientSize();
    // The frame and borders of a top-level window come on top of the client area.
    if (outer.width - client.width > 0) result.width += outer.width - client.width;
    if (outer.height - client.height > 0) result.height += outer.height - client.height;
    return result;
  }
  wxSize result{m_minWidth, m_minHeight};
  if (result.width == -1 || result.height == -1) {
    // Remember the size the window has now, so that its best size never changes later.
    const wxSize current = GetSize();
    if (result.width == -1) result.width = current.width;
    if (result.height == -1) result.height = current.height;
    m_minWidth = result.width;
    m_minHeight = result.height;
  }
  return result;
}

}  // namespace ostrel::ui
