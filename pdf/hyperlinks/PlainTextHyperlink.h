// A search result found as an address typed in the page text.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "pdf/hyperlinks/FontRepertoire.h"
#include "pdf/hyperlinks/PageLayout.h"
#include "pdf/hyperlinks/PdfSearchResult.h"
#include "pdf/hyperlinks/ValuePlace.h"
#include "pdf/hyperlinks/WritableAdvances.h"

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

  // The glyphs that show the value in the page layout it was found in.
  using CExtent = CGlyphExtent;
  const CExtent& GetExtent() const { return extent; }
  void SetExtent(const CExtent& value) { extent = value; }

  // Where the value stands and what the font there can write, for telling how a new value
  // will fit its place before it is written.
  void SetPlace(const CValuePlace& value, std::shared_ptr<const CWritableAdvances> advances) {
    place = value;
    pageFont = std::move(advances);
  }
  const CValuePlace& GetPlace() const { return place; }
  // How `value` will fit its place: condensed, the rest of its line moved, a glyph leaving
  // the page (the value in the font it will be written in). Nothing is told (a scale of 1, no
  // move) where the widths are not known.
  CFit Fit(const std::u16string& value) const;

 private:
  CFontRepertoire repertoire;
  CExtent extent;
  CValuePlace place;
  std::shared_ptr<const CWritableAdvances> pageFont;
};

}  // namespace pdf
