/*
 * Computes the minimum size of a row or column of items and places them in the rectangle set on
 * the sizer. CalcMin refreshes the items' minimum sizes and leaves the proportion total and fixed
 * lengths in members. RecalcSizes divides the space from those values, so it has to run after
 * CalcMin, as Layout does.
 */
#include "ui/toolkit/layout/BoxSizer.h"

#include <algorithm>

namespace ostrel::ui {

wxSize wxBoxSizer::CalcMin() {
  if (Items().empty()) return {10, 10};

  m_stretchable = 0;
  m_minWidthCalc = 0;
  m_minHeightCalc = 0;
  m_fixedWidth = 0;
  m_fixedHeight = 0;

  for (const auto& item : Items()) {
    if (!item->IsShown()) continue;
    item->CalcMin();
    m_stretchable += item->GetProportion();
  }

  // The size of one proportion unit: large enough that every proportional item gets at
  // least its own minimum when the space is shared by proportion.
  int unit = 0;
  for (const auto& item : Items()) {
    const int proportion = item->GetProportion();
    if (!item->IsShown() || proportion <= 0) continue;
    const wxSize size = item->GetMinSizeWithBorder();
    const int main = IsVertical() ? size.height : size.width;
    // Ends as the length all proportional items need together. With proportions 1 and 2 and
    // minimums 50 and 60, the candidates are 150 and 90, so 150 wins and the items get 50 and 100.
    // Rounding up keeps the later division from falling below a minimum.
    unit = std::max(unit, (m_stretchable * main + proportion - 1) / proportion);
  }

  for (const auto& item : Items()) {
    if (!item->IsShown()) continue;
    const wxSize size = item->GetMinSizeWithBorder();
    int main = IsVertical() ? size.height : size.width;
    const int cross = IsVertical() ? size.width : size.height;
    const int proportion = item->GetProportion();
    int& fixedMain = IsVertical() ? m_fixedHeight : m_fixedWidth;
    int& fixedCross = IsVertical() ? m_fixedWidth : m_fixedHeight;
    if (proportion > 0) {
      main = proportion * unit / m_stretchable;
    } else {
      fixedMain += main;
      fixedCross = std::max(fixedCross, cross);
    }
    int& minMain = IsVertical() ? m_minHeightCalc : m_minWidthCalc;
    int& minCross = IsVertical() ? m_minWidthCalc : m_minHeightCalc;
    minMain += main;
    minCross = std::max(minCross, cross);
  }
  return {m_minWidthCalc, m_minHeightCalc};
}

void wxBoxSizer::RecalcSizes() {
  if (Items().empty()) return;

  int extra = 0;
  if (m_stretchable != 0) extra = IsVertical() ? m_height - m_fixedHeight : m_width - m_fixedWidth;

  int pos = IsVertical() ? m_y : m_x;
  for (const auto& item : Items()) {
    if (!item->IsShown()) continue;
    const wxSize size = item->GetMinSizeWithBorder();
    const int proportion = item->GetProportion();
    const int flags = item->GetFlag();
    if (IsVertical()) {
      // Integer division may leave a few pixels free at the end: 100 shared by three items of
      // proportion 1 gives 33 each.
      const int height = proportion > 0 ? extra * proportion / m_stretchable : size.height;
      int x = m_x;
      int width = size.width;
      // Filling the cross axis wins over alignment. A SHAPED item also gets the whole slot here,
      // and its own SetDimension then trims and aligns it.
      if ((flags & (EXPAND | SHAPED)) != 0) {
        width = m_width;
      } else if ((flags & ALIGN_RIGHT) != 0) {
        x = m_x + (m_width - size.width);
      } else if ((flags & (ALIGN_CENTER_HORIZONTAL | CENTER)) != 0) {
        x = m_x + (m_width - size.width) / 2;
      }
      item->SetDimension(x, pos, width, height);
      pos += height;
    } else {
      const int width = proportion > 0 ? extra * proportion / m_stretchable : size.width;
      int y = m_y;
      int height = size.height;
      if ((flags & (EXPAND | SHAPED)) != 0) {
        height = m_height;
      } else if ((flags & ALIGN_BOTTOM) != 0) {
        y = m_y + (m_height - size.height);
      } else if ((flags & (ALIGN_CENTER_VERTICAL | CENTER)) != 0) {
        y = m_y + (m_height - size.height) / 2;
      }
      item->SetDimension(pos, y, width, height);
      pos += width;
    }
  }
}

}  // namespace ostrel::ui
