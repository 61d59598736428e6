// Small documents for the hyperlink tests: pages with content, resources and annotations,
// a ToUnicode map that shifts ASCII, and a callback that records progress reports.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pdf/document/PdfDocument.h"
#include "pdf/hyperlinks/HyperlinkDocument.h"
#include "pdf/objects/PdfSmallBfrExcpt.h"
#include "tests/support/PdfBuilder.h"

namespace ostrel::test {

struct CPageSpec {
  CPageSpec(std::string content, std::string resources = "<< >>", std::string annots = "")
      : content(std::move(content)), resources(std::move(resources)), annots(std::move(annots)) {}
  std::string content;
  std::string resources;
  std::string annots;  // the /Annots value ("[20 0 R]"); empty for none
};

// Objects 1 catalog, 2 page tree, 3 information dictionary; page i (from 0) is object 4 + 2i
// with its content stream 5 + 2i. Further objects are added by the caller, from 20 on.
inline CPdfBuilder HyperlinkDocument(const std::vector<CPageSpec>& pages) {
  CPdfBuilder builder;
  std::string kids;
  for (size_t i = 0; i < pages.size(); ++i) {
    kids += (i ? " " : "") + std::to_string(4 + 2 * i) + " 0 R";
  }
  builder.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  builder.Object(
      2, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " >>");
  builder.Object(3, "<< /Producer (Ostrel tests) >>");
  for (size_t i = 0; i < pages.size(); ++i) {
    const int page = static_cast<int>(4 + 2 * i);
    std::string body = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents " +
                       std::to_string(page + 1) + " 0 R /Resources " + pages[i].resources;
    if (!pages[i].annots.empty()) body += " /Annots " + pages[i].annots;
    builder.Object(page, body + " >>");
    builder.Stream(page + 1, "", pages[i].content);
  }
  builder.Trailer("/Root 1 0 R /Info 3 0 R");
  return builder;
}

// A link annotation body with the given rectangle origin and target (PDF string syntax).
inline std::string LinkAnnotation(int x, int y, std::string_view uriString) {
  return "<< /Type /Annot /Subtype /Link /Rect [" + std::to_string(x) + " " + std::to_string(y) +
         " " + std::to_string(x + 100) + " " + std::to_string(y + 12) + "] /A << /S /URI /URI " +
         std::string(uriString) + " >> >>";
}

// A one-byte ToUnicode map in which code c stands for the character c + 0x1F (codes 01 to 5F
// for space to tilde), so that text only reads right through the map.
inline std::string ShiftedCMap() {
  std::string text = "begincmap\n1 begincodespacerange <00> <FF> endcodespacerange\n";
  text += "1 beginbfrange <01> <5F> <0020> endbfrange\nendcmap\n";
  return text;
}
// `text` in the codes of ShiftedCMap, as a hexadecimal string.
inline std::string ShiftedString(std::string_view text) {
  std::string hex = "<";
  char digits[3];
  for (char c : text) {
    std::snprintf(digits, sizeof digits, "%02x", static_cast<unsigned char>(c) - 0x1F);
    hex += digits;
  }
  return hex + ">";
}

// A loaded document, its streams inflated, and its hyperlink layer over it.
struct CLoadedDocument {
  std::unique_ptr<pdf::CPdfDocument> pdf;
  std::unique_ptr<pdf::CHyperlinkDocument> links;
};

inline CLoadedDocument LoadDocument(const std::string& file,
                                    pdf::IPdfDocumentCallback* callback = nullptr) {
  CLoadedDocument loaded;
  loaded.pdf = std::make_unique<pdf::CPdfDocument>(callback);
  loaded.pdf->Load(Bytes(file), Length(file));
  loaded.pdf->InflateAllStreams();
  loaded.links = std::make_unique<pdf::CHyperlinkDocument>(*loaded.pdf);
  return loaded;
}

// The document saved to memory.
inline std::string SaveToBytes(pdf::CPdfDocument& document) {
  int size = 0;
  try {
    document.Save(nullptr, size);
  } catch (const pdf::PdfSmallBfrExcpt& e) {
    size = e.GetRequiredSize();
  }
  std::string bytes(static_cast<size_t>(size), '\0');
  document.Save(reinterpret_cast<uint8_t*>(bytes.data()), size);
  bytes.resize(static_cast<size_t>(size));
  return bytes;
}

class CRecordingCallback : public pdf::IPdfDocumentCallback {
 public:
  // Refuses the report with this 0-based index (-1: none).
  explicit CRecordingCallback(int refuseAt = -1) : refuseAt(refuseAt) {}
  bool ReportProgress(std::string_view stage, int percent) override {
    reports.emplace_back(std::string(stage), percent);
    return static_cast<int>(reports.size()) - 1 != refuseAt;
  }
  bool RequestPassword(pdf::CPdfDocument&, std::string&) override { return false; }

  std::vector<std::pair<std::string, int>> reports;
  int refuseAt;
};

}  // namespace ostrel::test
