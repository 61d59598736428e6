// CLogo: a picture band — a left picture at its own size, a pattern filling the band up to
// the right picture, and the right picture at the right end. Without a pattern the right
// picture follows the left one immediately. Transparent children see the whole band.
//   m_topBand.Create({.parent = GetHwnd()});
//   m_topBand.SetPictures(leftPicture, patternPicture, nullptr);
// Best size: (left width + right width, the largest picture height).
#pragma once

#include "ui/toolkit/Control.h"
#include "ui/toolkit/Gdi.h"

namespace ostrel::ui {

class CLogo : public CControl {
 public:
  // The pictures are not owned (any may be null); the pattern brush made from the pattern
  // picture is. Invalidates the best size.
  void SetPictures(HBITMAP left, HBITMAP pattern, HBITMAP right, bool redraw = true);

 protected:
  WindowClassInfo GetWindowClassInfo() const override {
    return {L"Ostrel.Logo", CS_HREDRAW | CS_VREDRAW};
  }
  void PaintContent(HDC dc) override;
  wxSize DoGetBestSize() override;

 private:
  HBITMAP m_left = nullptr;
  HBITMAP m_pattern = nullptr;
  HBITMAP m_right = nullptr;
  CBrush m_patternBrush;
};

}  // namespace ostrel::ui
