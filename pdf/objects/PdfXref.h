#pragma once

#include <memory>
#include <vector>

#include "pdf/objects/PdfObject.h"
#include "pdf/objects/PdfRenderable.h"

namespace pdf {

class CPdfRenderBuffer;

// One entry of a classic cross-reference table: the object's byte offset (or, for a free
// entry, the next free object number), its generation and 'n' (in use) or 'f' (free).
struct CPdfXrefEntry {
  int offset = 0;
  int generation = 0;
  char type = 'n';
};

// A run of entries from object number `first`. `count` is what the header says (or what
// the writer sets); it is not checked against the entries.
struct CPdfXrefSubsection {
  void AddEntry(const CPdfXrefEntry& entry) { entries.push_back(entry); }

  int first = 0;
  int count = 0;
  std::vector<CPdfXrefEntry> entries;
};

// A classic cross-reference section ("xref", subsection headers, 20-byte entries).
class CPdfXref : public IPdfObject, public IPdfRenderable {
 public:
  CPdfXref() = default;
  CPdfXref(const CPdfXref&) = default;
  CPdfXref& operator=(const CPdfXref&) = default;

  // Appends a copy (complete the subsection before adding it).
  void AddSubsection(const CPdfXrefSubsection& subsection) { subsections_.push_back(subsection); }
  const std::vector<CPdfXrefSubsection>& GetSubsections() const { return subsections_; }

  int GetType() const override { return pdfXref; }
  std::unique_ptr<IPdfObject> Clone() const override;
  int GetRenderSize() const override;
  // "xref\r\n", subsections and entries with CR LF line ends; no trailer.
  void Render(uint8_t*& buffer, int& length) const override;
  // Appends the same text to `out` (containers write their children this way).
  void AppendTo(CPdfRenderBuffer& out) const;

  // `buffer` at the "x" of "xref"; `consumed` runs to the first line that is not part of the
  // section (normally the "t" of "trailer"). Throws PdfExcpt ("CPdfXref::ParseFromBuf()",
  // or the number parser's).
  static std::unique_ptr<CPdfXref> ParseFromBuf(const uint8_t* buffer, int length, int& consumed);

 private:
  std::vector<CPdfXrefSubsection> subsections_;
};

}  // namespace pdf
