// The fonts of the program's windows: the font the system shows messages in, at a window's
// DPI, and copies of it with one change (bold, underlined).
#pragma once

#include <windows.h>

namespace ostrel::app {

// The system's message font (the non-client metrics' lfMessageFont) at dpi; the stock GUI
// font's face where the system gives none. The caller owns the font.
HFONT CreateMessageFont(int dpi);

// A copy of the font with one change made to its description; the caller owns it.
template <class Change>
HFONT DeriveFont(HFONT font, Change change) {
  LOGFONTW description{};
  ::GetObjectW(font, sizeof description, &description);
  change(description);
  return ::CreateFontIndirectW(&description);
}

}  // namespace ostrel::app
