// The typed addresses of a page as a reader's link finder sees them in its words, each with the
// glyphs that show it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pdf/hyperlinks/PageLayout.h"
#include "pdf/hyperlinks/ReaderWords.h"

namespace pdf {

struct CPageAddress {
  std::u16string value;
  // Its characters in the reader's text: [first, end), and [continuedFirst, continuedEnd) on
  // the next line for one that goes on over a hyphenated line break (both 0 otherwise).
  uint32_t first = 0;
  uint32_t end = 0;
  uint32_t continuedFirst = 0;
  uint32_t continuedEnd = 0;

  CGlyphExtent glyphs;  // the glyphs that show it
};

// Every address of `text`, in the reader's order; with `mails`, the mail addresses typed
// without "mailto:" that none of them overlaps go there (FindMailAddresses).
std::vector<CPageAddress> FindPageAddresses(const CReaderText& text,
                                            std::vector<CPageAddress>* mails = nullptr);

// The address that starts at character `first`, or null.
const CPageAddress* AddressStartingAt(const std::vector<CPageAddress>& addresses, uint32_t first);

}  // namespace pdf
