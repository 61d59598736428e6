// wxBoxSizer: lines its items up along one axis. Each item gets its minimum size; the
// space left by the fixed items (proportion 0) is shared among the proportional ones by
// proportion; on the cross axis an item is expanded or aligned by its flags. Hidden items
// take no space.
#pragma once

#include "ui/toolkit/layout/Sizer.h"

namespace ostrel::ui {

class wxBoxSizer : public wxSizer {
 public:
  // orientation: HORIZONTAL or VERTICAL.
  explicit wxBoxSizer(int orientation) : m_orientation(orientation) {}

  void RecalcSizes() override;
  wxSize CalcMin() override;

  int GetOrientation() const { return m_orientation; }

 protected:
  bool IsVertical() const { return m_orientation == VERTICAL; }

 private:
  int m_orientation;
  // Values of the last CalcMin.
  int m_stretchable = 0;
  int m_minWidthCalc = 0;
  int m_minHeightCalc = 0;
  int m_fixedWidth = 0;
  int m_fixedHeight = 0;
};

}  // namespace ostrel::ui
