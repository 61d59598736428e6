// The typed addresses of one page's text: the part of the search each page does on its own,
// so that helper threads can do it for several pages at once.
#pragma once

#include <cstdint>
#include <string>

#include "pdf/hyperlinks/PdfContentStream.h"
#include "pdf/hyperlinks/PdfSearchResult.h"

namespace pdf {

// What one page's text gives: the addresses of the classic order, and the ones after it
// (https:// addresses, an address that ends the text, addresses only the layout parts).
struct CPageTextFinds {
  CPdfSearchResultList classic;
  CPdfSearchResultList extras;
};

// Appends the typed addresses of `stream` (the mapped model of page `pageNumber`) to
// `finds`, each in its word order: words parted by spaces, the last word, then words the
// layout parts that overlap none found before. With brackets, the values between them in
// each address. `fonts` tells what the font where a value starts can write; `widths` gives
// the glyph widths for the layout. Throws PdfExcpt ("CPdfDocument::Search()", code
// kInvalidRequest) at the first address when only one bracket is given.
void FindPageTextAddresses(const CPdfContentStream& stream, int32_t pageNumber,
                           const std::u16string& start, const std::u16string& end,
                           const CPdfContentStream::FontLookup& fonts,
                           const CPdfContentStream::GlyphWidths& widths, CPageTextFinds& finds);

// Throws PdfExcpt ("CPdfDocument::Search()", code kInvalidRequest) when exactly one of the
// brackets is empty.
void CheckHyperlinkBrackets(const std::u16string& start, const std::u16string& end);

}  // namespace pdf
