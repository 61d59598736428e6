// Where a typed value stands on its page and how much room a new value has there: up to the
// next glyph of its line (less a word's gap), or to the right edge of its text block when it
// ends its line. A new value that does not fit is condensed, down to kLeastScale; past that
// the rest of its line moves right as little as needed. The replacement writes by these
// figures, and the window tells of them before anything is saved.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "pdf/hyperlinks/PageLayout.h"
#include "pdf/hyperlinks/PlainTextHyperlink.h"
#include "pdf/hyperlinks/ReaderWords.h"

namespace pdf {

// The least horizontal scale a new value is condensed to, in per cent.
inline constexpr int kLeastScalePercent = 60;

// A box of the page's default user space: x0 y0 x1 y1.
using CBox = std::array<double, 4>;

// The lines of a page as content order gives them: runs of glyphs no line change parts.
struct CPageLines {
  struct CLine {
    uint32_t first = 0;  // glyphs [first, last]
    uint32_t last = 0;
  };
  std::vector<CLine> lines;
  std::vector<uint32_t> lineOf;  // by glyph
};
CPageLines FindPageLines(const CPageLayout& layout);

struct CValuePlace {
  bool known = false;  // the widths of the value's glyphs are known
  // The text state where the value starts.
  double fontSize = 0;
  double charSpacing = 0;
  double wordSpacing = 0;
  double scale = 1;
  double unitLength = 1;  // user-space length of one text-space unit along the line
  double oldWidth = 0;    // the old value's glyphs, in text-space units along the line
  double room = 0;        // what a new value may take, in text-space units from its start
  // How far (points) the glyphs after it on its line can move right before the last of them
  // leaves the page's visible box, and the word that glyph belongs to; infinite and empty
  // when nothing follows it on its line.
  double restSpace = std::numeric_limits<double>::infinity();
  std::u16string lastWord;
  double valueSpace = std::numeric_limits<double>::infinity();  // from its start to the box
};

// The place of the glyphs `extent` names (its first part, for one over two lines).
CValuePlace PlaceOf(const CPageLayout& layout, const CPageLines& lines, const CReaderText& words,
                    const CPlainTextHyperlink::CExtent& extent, const CBox& visibleBox);

// How a new value `width` text-space units wide at full scale fits its place.
struct CFit {
  double scale = 1;         // horizontal scale it is shown at (1: as is)
  double overflow = 0;      // text-space units past its room at kLeastScalePercent
  double movedPoints = 0;   // how far the rest of its line moves right
  bool leavesPage = false;  // a glyph then leaves the visible box
  std::u16string leavingWord;
};
CFit FitValue(const CValuePlace& place, double width);

// The width of `codes` shown with `advances` (each glyph's advance per unit of font size) in
// the place's text state, in text-space units along the line.
double ShownWidth(const CValuePlace& place, const std::vector<double>& advances,
                  const std::vector<bool>& wordSpaces);

}  // namespace pdf
