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
#include <string_view>
#include <vector>

#include "pdf/hyperlinks/PageLayout.h"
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
    CBox bounds{};  // of its glyphs' starts and ends
  };
  std::vector<CLine> lines;
  std::vector<uint32_t> lineOf;  // by glyph
};
CPageLines FindPageLines(const CPageLayout& layout, const CReaderText& words);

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
  double em = 1;          // the font size in user space, in points
  // What follows it on its line, in the order it stands there: each text operation's glyphs
  // (points along the line from the value's start), with the reader's words they show and
  // where each ends.
  struct CFollower {
    uint32_t run = 0;  // its text operation (index into the layout's runs)
    double start = 0;
    double end = 0;
    std::vector<std::pair<std::u16string, double>> words;
  };
  std::vector<CFollower> followers;
  double valueSpace = std::numeric_limits<double>::infinity();  // from its start to the box
};

// How far each of `followers` (along order) moves right when a value that ended `oldEnd`
// points along the line now ends `newEnd`: as little as keeps each apart from what comes
// before it by its gap, or a word's gap where that was wider.
std::vector<double> PushFollowers(const std::vector<CValuePlace::CFollower>& followers,
                                  double oldEnd, double newEnd, double em);

// The place of the glyphs `extent` names (its first part, for one over two lines).
CValuePlace PlaceOf(const CPageLayout& layout, const CPageLines& lines, const CReaderText& words,
                    const CGlyphExtent& extent, const CBox& visibleBox);

// How a new value `width` text-space units wide at full scale fits its place.
struct CFit {
  double scale = 1;                          // horizontal scale it is shown at (1: as is)
  double overflow = 0;                       // text-space units past its room at kLeastScalePercent
  double movedPoints = 0;                    // how far the rest of its line moves right
  bool leavesPage = false;                   // a glyph then leaves the visible box
  bool valueLeaves = false;                  // the value's own glyphs do
  std::vector<std::u16string> leavingWords;  // the words of what follows that do
};
CFit FitValue(const CValuePlace& place, double width);

// The width of `codes` shown with `advances` (each glyph's advance per unit of font size) in
// the place's text state, in text-space units along the line.
double ShownWidth(const CValuePlace& place, const std::vector<double>& advances,
                  const std::vector<bool>& wordSpaces);

}  // namespace pdf
