// wxStaticBoxSizer: a box sizer whose items sit inside the frame of a group box window.
// The box's text height t (its default font) leaves t free at the left, right and bottom
// and 4t/3 at the top; the box window itself is sized to the whole rectangle.
#pragma once

#include "ui/toolkit/layout/BoxSizer.h"

namespace ostrel::ui {

class wxStaticBoxSizer : public wxBoxSizer {
 public:
  // box: the group box window (not owned), normally a CStaticBox.
  wxStaticBoxSizer(wxWindow* box, int orientation) : wxBoxSizer(orientation), m_box(box) {}

  void RecalcSizes() override;
  wxSize CalcMin() override;
  // Also shows or hides the box.
  void Show(bool show) override;

  wxWindow* GetStaticBox() const { return m_box; }

 private:
  wxWindow* m_box;
};

}  // namespace ostrel::ui
