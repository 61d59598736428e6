// A whole document through the hyperlink path: load, inflate, search (the application's
// request and a bracketed one), replace every value found, deflate and save.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "pdf/document/PdfDocument.h"
#include "pdf/hyperlinks/HyperlinkDocument.h"
#include "pdf/objects/PdfExcpt.h"
#include "pdf/objects/PdfSmallBfrExcpt.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 18)) return 0;
  try {
    pdf::CPdfDocument document;
    if (pdf::LoadWithPassword(document, data, static_cast<int>(size), "", true) !=
        pdf::LoadResult::kLoaded)
      return 0;
    document.InflateAllStreams();
    pdf::CHyperlinkDocument hyperlinks(document);
    pdf::CPdfSearchResultList results;
    hyperlinks.Search(results, {pdf::CPdfSearchRequest{"", "", 0, pdf::kSearchHyperlinks},
                                pdf::CPdfSearchRequest{"=", "&", 0, pdf::kSearchEverything}});
    std::vector<pdf::CPdfReplacementRequest> requests;
    for (size_t i = 0; i < results.size() && requests.size() < 64; ++i) {
      if (results[i]->GetValue().empty()) continue;
      requests.emplace_back(*results[i]);
      requests.back().SetReplacement(i % 2 ? u"http://x.example/\u4E2D" : u"w");
    }
    try {
      hyperlinks.Replace(requests);
    } catch (const pdf::PdfExcpt&) {
      // Two results with the same identity are refused as duplicates; save what is there.
    }
    document.DeflateAllStreams();
    int length = 0;
    try {
      document.Save(nullptr, length);
    } catch (const pdf::PdfSmallBfrExcpt& e) {
      length = e.GetRequiredSize();
    }
    std::vector<uint8_t> out(static_cast<size_t>(length > 0 ? length : 1));
    document.Save(out.data(), length);
  } catch (const pdf::PdfExcpt&) {
  }
  return 0;
}
