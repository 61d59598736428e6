#include "ui/toolkit/FunProgress.h"

#include <algorithm>
#include <cwchar>

#include "ui/toolkit/Gdi.h"

namespace ostrel::ui {

void CFunProgress::SetPictures(HBITMAP track, HBITMAP block) {
  m_track = track;
  m_block = block;
  InvalidateBestSize();
  Invalidate();
}

void CFunProgress::SetBlockLayout(int margin, int top, int gap) {
  m_margin = margin;
  m_top = top;
  m_gap = gap;
  Invalidate();
}

void CFunProgress::SetPosition(int percent, bool redraw) {
  m_position = std::clamp(percent, 0, 100);
  if (redraw) {
    Invalidate();
    // Painting at once keeps the bar moving even while the window thread is too busy to reach its
    // paint messages.
    if (GetHwnd() != nullptr) ::UpdateWindow(GetHwnd());
  }
}

int CFunProgress::GetBlockCount(int clientWidth) const {
  const wxSize block = GetBitmapSize(m_block);
  if (block.width <= 0 || m_gap + block.width <= 0) return 0;
  // A row of n blocks has n - 1 gaps, so one gap is added before dividing. Width 148, margin 5,
  // gap 2 and block 12 give 140 / 14 = 10 blocks; at 45 percent, 450 / 100 rounds down to 4.
  const int fits = (m_gap + clientWidth - 2 * m_margin) / (m_gap + block.width);
  return std::max(0, fits * m_position / 100);
}

void CFunProgress::PaintContent(HDC dc) {
  RECT client = GetClientRect();
  if (m_track != nullptr) BlitBitmap(dc, m_track, 0, 0, client.right, client.bottom);
  if (m_block != nullptr) {
    const wxSize block = GetBitmapSize(m_block);
    const int count = GetBlockCount(client.right);
    for (int i = 0; i < count; ++i) {
      BlitBitmap(dc, m_block, m_margin + i * (block.width + m_gap), m_top);
    }
  }
  wchar_t text[16];
  std::swprintf(text, 16, L"%d%%", m_position);
  CSaveDC save(dc);
  if (m_font != nullptr) ::SelectObject(dc, m_font);
  // The percentage lies on a white ground of its own, so that it reads as well over the
  // blocks as over the track.
  const RECT back = TextGround(dc, text, client);
  ::FillRect(dc, &back, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, RGB(0, 0, 0));
  ::DrawTextW(dc, text, -1, &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

RECT CFunProgress::TextGround(HDC dc, const wchar_t* text, const RECT& client) {
  RECT extent{0, 0, 0, 0};
  ::DrawTextW(dc, text, -1, &extent, DT_CALCRECT | DT_SINGLELINE);
  const int width = extent.right - extent.left;
  const int height = std::min<int>(extent.bottom - extent.top, client.bottom - client.top);
  const int pad = std::max(2, height / 4);
  const int x = (client.left + client.right - width) / 2;
  const int y = (client.top + client.bottom - height) / 2;
  return {x - pad, y, x + width + pad, y + height};
}

wxSize CFunProgress::DoGetBestSize() {
  return GetBitmapSize(m_track);
}

}  // namespace ostrel::ui
