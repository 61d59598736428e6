// A search result found as an address typed in the page text.
#pragma once

#include <cstdint>
#include <string>

#include "pdf/hyperlinks/FontRepertoire.h"
#include "pdf/hyperlinks/PdfSearchResult.h"

namespace pdf {

class CPlainTextHyperlink : public CPdfSearchResult {
 public:
  // What the font in force where the value starts can write. A new value it cannot write
  // is saved in the fallback font; one the fallback font cannot write either is refused.
  const CFontRepertoire& GetFontRepertoire() const { return repertoire; }
  void SetFontRepertoire(const CFontRepertoire& value) { repertoire = value; }

  // How a new value will be written: in the page's font, in the fallback font, or not at
  // all (characters beyond code page 1252 that the page's font lacks; see Unwritable).
  enum class Writing { kPageFont, kFallbackFont, kRefused };
  Writing HowWritten(const std::u16string& value) const;
  // The characters of `value` neither font can write.
  std::u16string Unwritable(const std::u16string& value) const;

  // The glyphs that show the value in the page layout it was found in (indices into its
  // glyphs): the first part, and the second part of a value that goes on over a hyphenated
  // line break.
  struct CExtent {
    uint32_t firstGlyph = 0;
    uint32_t lastGlyph = 0;
    uint32_t continuedFirstGlyph = 0;
    uint32_t continuedLastGlyph = 0;
    bool continued = false;
    bool shown = false;  // false: no glyph shows it (text the page does not draw)
  };
  const CExtent& GetExtent() const { return extent; }
  void SetExtent(const CExtent& value) { extent = value; }

 private:
  CFontRepertoire repertoire;
  CExtent extent;
};

}  // namespace pdf
