// A search result found as an address typed in the page text.
#pragma once

#include "pdf/hyperlinks/PdfSearchResult.h"

namespace pdf {

class CPlainTextHyperlink : public CPdfSearchResult {};

}  // namespace pdf
