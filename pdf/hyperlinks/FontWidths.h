// The advance widths of a font's glyphs, as a reader lays out a string in it: a simple font's
// /Widths from /FirstChar (/MissingWidth for the other codes), a Type0 font with an Identity
// encoding through its descendant's /W and /DW. Used to tell where a page's layout parts
// words that its text does not part with a space.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "pdf/hyperlinks/PdfContentStream.h"

namespace pdf {

class CPdfDictionary;
class CPdfDocument;

class CFontWidths {
 public:
  // The widths of `font` (a font dictionary of `document`); nullopt for a font whose widths
  // a reader takes from elsewhere (a standard font without /Widths, Type3 glyph procedures,
  // a Type0 font with another encoding, vertical writing).
  static std::optional<CFontWidths> Of(const CPdfDocument& document, const CPdfDictionary& font);

  // The glyphs that `codes` (a string's bytes) show, as CPdfContentStream lays them out.
  CPdfContentStream::CGlyphRun Run(std::string_view codes) const;

 private:
  struct CRange {
    uint32_t first = 0;
    uint32_t last = 0;
    double width = 0;
  };
  double Width(uint32_t code) const;

  int codeBytes = 1;
  double missingWidth = 0;
  std::vector<double> byCode;  // a simple font's 256 codes
  std::vector<CRange> ranges;  // a Type0 font's, ascending by first code
};

}  // namespace pdf
