/*
 * Lays box sizer items out inside a group box frame, using the same text-height margins for
 * measuring and for placing.
 */
#include "ui/toolkit/layout/StaticBoxSizer.h"

#include "ui/toolkit/layout/Window.h"

namespace ostrel::ui {

wxSize wxStaticBoxSizer::CalcMin() {
  const int t = m_box->GetCharHeight();
  wxSize size = wxBoxSizer::CalcMin();
  size.width += 2 * t;
  // Integer division truncates: t = 13 adds 13 + 52 / 3 = 30, exactly what RecalcSizes takes off
  // the height again.
  size.height += t + 4 * t / 3;
  return size;
}

void wxStaticBoxSizer::RecalcSizes() {
  const int t = m_box->GetCharHeight();
  m_box->SetSize(m_x, m_y, m_width, m_height, wxWindow::SizeAllowMinusOne);

  // Lay the items out inside the frame, then put the outer rectangle back.
  const int x = m_x, y = m_y, width = m_width, height = m_height;
  m_x += t;
  m_width -= 2 * t;
  m_y += 4 * t / 3;
  m_height -= 4 * t / 3 + t;
  wxBoxSizer::RecalcSizes();
  m_x = x;
  m_y = y;
  m_width = width;
  m_height = height;
}

void wxStaticBoxSizer::Show(bool show) {
  wxBoxSizer::Show(show);
  m_box->Show(show);
}

}  // namespace ostrel::ui
