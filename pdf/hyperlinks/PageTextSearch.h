// The typed addresses of one page's text: the part of the search each page does on its own,
// so that helper threads can do it for several pages at once.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "pdf/hyperlinks/FontRepertoire.h"
#include "pdf/hyperlinks/PageLayout.h"
#include "pdf/hyperlinks/PdfContentStream.h"
#include "pdf/hyperlinks/PdfSearchResult.h"
#include "pdf/hyperlinks/PlainTextHyperlink.h"
#include "pdf/hyperlinks/ReaderWords.h"
#include "pdf/hyperlinks/ValuePlace.h"
#include "pdf/hyperlinks/WritableAdvances.h"

namespace pdf {

// What one page's text gives, in four parts: the addresses of the classic order (words
// parted by spaces that begin with "http://" or "www", or mail addresses), those earlier
// versions of this program listed after them (words that begin with "https://", an address
// that ends the text, addresses only the layout parted), the addresses a reader sees that
// neither found, and the mail addresses typed without "mailto:" that none of those holds.
// Each lists its addresses in the page's order.
struct CPageTextFinds {
  CPdfSearchResultList classic;
  CPdfSearchResultList earlier;
  CPdfSearchResultList extras;
  CPdfSearchResultList mails;
};

// A page's text, read three ways: its content stream's text model (mapped), the glyphs the
// interpreter placed, and the words a reader reads in them.
struct CPageText {
  const CPdfContentStream* model = nullptr;
  const CPageLayout* layout = nullptr;
  const CReaderText* words = nullptr;
  int32_t page = 0;
  CBox visibleBox = {0, 0, 612, 792};
  // Earlier versions of this program could not read the page (a content stream of it that
  // decodes to nothing stopped them): what it shows is all new, listed after the rest.
  bool unreadBefore = false;
};

// What the font of a glyph can write, and the advance of each character, for the results
// that start at it.
struct CGlyphFont {
  CFontRepertoire repertoire;
  std::shared_ptr<const CWritableAdvances> advances;
};
using GlyphRepertoire = std::function<CGlyphFont(const CPlacedGlyph& glyph)>;

// Appends the typed addresses of `page` to `finds`. An address found by the classic or the
// earlier rules keeps its place there and its position; its value is what a reader's link
// finder sees starting there (the glued word after it, trailing punctuation and a closing
// bracket left out). With brackets, the values between them in each address. `widths` gives
// the declared glyph widths earlier versions parted the layout by. Throws PdfExcpt
// ("CPdfDocument::Search()", code kInvalidRequest) at the first address when only one bracket
// is given.
void FindPageTextAddresses(const CPageText& page, const std::u16string& start,
                           const std::u16string& end, const GlyphRepertoire& fonts,
                           const CPdfContentStream::GlyphWidths& widths, CPageTextFinds& finds);

// The glyphs of the page's own content that show plain-text positions [begin, end); nullopt
// when no glyph shows the first or the last of them.
std::optional<CGlyphExtent> ExtentOfText(const CPageText& page, int32_t begin, int32_t end);

// Throws PdfExcpt ("CPdfDocument::Search()", code kInvalidRequest) when exactly one of the
// brackets is empty.
void CheckHyperlinkBrackets(const std::u16string& start, const std::u16string& end);

}  // namespace pdf
