// CFunProgress: the picture progress bar — a track picture with a row of block pictures over
// it (the more progress, the more blocks) and the percentage ("40%") written across it in
// black on a white ground of its own (TextGround), in the control's font.
//   m_progress.Create({.parent = GetHwnd()});
//   m_progress.SetPictures(trackPicture, blockPicture);   // not owned
//   m_progress.SetBlockLayout(5, 5, 2);                   // margin, top, gap
//   m_progress.SetPosition(45, true);                     // 4 blocks with 148/12 pictures
// Blocks shown: ((gap + width - 2 * margin) / (gap + block width)) * position / 100.
// Best size: the track picture's size (0 x 0 without one).
#pragma once

#include "ui/toolkit/Control.h"

namespace ostrel::ui {

class CFunProgress : public CControl {
 public:
  void SetPictures(HBITMAP track, HBITMAP block);
  void SetBlockLayout(int margin, int top, int gap);
  // Percent; kept within 0-100.
  void SetPosition(int percent, bool redraw = true);
  int GetPercent() const { return m_position; }
  // The number of blocks shown for a client width (for the current pictures and position).
  int GetBlockCount(int clientWidth) const;
  // The percentage's font (not owned; none: the context's).
  void SetFont(HFONT font) { m_font = font; }
  // The white ground of the percentage `text` drawn centred in client with the font selected.
  static RECT TextGround(HDC dc, const wchar_t* text, const RECT& client);

 protected:
  WindowClassInfo GetWindowClassInfo() const override {
    return {L"Ostrel.FunProgress", CS_HREDRAW | CS_VREDRAW};
  }
  void PaintContent(HDC dc) override;
  wxSize DoGetBestSize() override;

 private:
  HBITMAP m_track = nullptr;
  HBITMAP m_block = nullptr;
  int m_position = 0;
  int m_margin = 0;
  int m_top = 0;
  int m_gap = 0;
  HFONT m_font = nullptr;
};

}  // namespace ostrel::ui
