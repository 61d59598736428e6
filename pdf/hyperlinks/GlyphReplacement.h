// Writes new values over the glyphs of a page's layout, so that nothing else moves: the old
// value's glyphs are taken out of their strings and their advance kept as a displacement, the
// new value is shown where the old one started and the pen brought back, condensed into its
// room where it is wider (ValuePlace.h), in the font of its place or, where that font cannot
// write it, in the fallback font. Only the text-showing operations that hold the changed
// glyphs (and, where the rest of a line must move, the ones that place it) are rewritten; every
// other byte of the content stays as it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "pdf/hyperlinks/ContentEdits.h"
#include "pdf/hyperlinks/PageLayout.h"
#include "pdf/hyperlinks/PdfFont.h"
#include "pdf/hyperlinks/PlainTextHyperlink.h"
#include "pdf/hyperlinks/ReplacementNote.h"
#include "pdf/hyperlinks/ValuePlace.h"

namespace pdf {

struct CGlyphEdit {
  CGlyphExtent extent;      // the glyphs of the old value
  std::u16string value;     // what they show instead
  std::size_t request = 0;  // for notes and errors
};

struct CGlyphWriting {
  // The edits of each program of the layout that changes (by program index).
  std::map<uint32_t, CContentEdits> edits;
  // The programs whose resources need the fallback font, under the name given for them.
  std::set<uint32_t> fallbackPrograms;
  std::vector<std::size_t> fallbackRequests;
  // The requests whose values stand in each program (by program index).
  std::map<uint32_t, std::vector<std::size_t>> requestsByProgram;
  std::vector<CReplacementNote> notes;
};

// Writes `edits` (over distinct glyphs) into `writing`. `fallbackNames` gives, by program
// index, the name the fallback font has or will get in that program's resources; `fallback`
// is that font. Throws PdfExcpt ("CPdfDocument::Replace()", code kUnsupported) before changing
// anything when a value has characters neither its font nor the fallback font can write,
// naming them and the page.
void WriteGlyphEdits(const CPageLayout& layout, const CReaderText& words, const CBox& visibleBox,
                     int32_t page, const std::vector<CGlyphEdit>& edits,
                     const std::map<uint32_t, std::string>& fallbackNames, const CPdfFont& fallback,
                     CGlyphWriting& writing);

// The text of a number for content: at most four decimals, no trailing zeros.
std::string ContentNumber(double value);

}  // namespace pdf
