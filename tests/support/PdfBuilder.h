// Test PDF files built from object bodies: the builder writes the header, the objects, a
// cross-reference table with computed offsets, /Length of streams, the trailer and startxref,
// so no test counts bytes by hand.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel::test {

// A string's bytes as the engine's input (pointer and length).
inline const uint8_t* Bytes(std::string_view text) {
  return reinterpret_cast<const uint8_t*>(text.data());
}
inline int Length(std::string_view text) {
  return static_cast<int>(text.size());
}

class CPdfBuilder {
 public:
  // `header` is the first line without its "%" (an empty one writes no header line).
  explicit CPdfBuilder(std::string header = "PDF-1.4");

  // "number generation obj\n" body "\nendobj\n".
  CPdfBuilder& Object(int number, std::string_view body, int generation = 0);
  // A stream object: "<<" entries " /Length n>>\nstream\n" data "\nendstream".
  CPdfBuilder& Stream(int number, std::string_view entries, std::string_view data,
                      int generation = 0);
  // Bytes written as they are where the next object would go (comments, junk).
  CPdfBuilder& Raw(std::string_view bytes);
  // Trailer entries besides /Size (and /Prev in an update), e.g. "/Root 1 0 R /Info 3 0 R".
  CPdfBuilder& Trailer(std::string_view entries);
  // Leaves out the "xref" table and the "trailer" dictionary (files whose trailer keys sit
  // in a cross-reference stream); "startxref" then names the offset of `xrefStreamNumber`.
  CPdfBuilder& WithoutClassicXref(int xrefStreamNumber);

  // The whole file, ending in "%%EOF\n".
  std::string Build() const;
  // An incremental update of `base` (a file made by Build): `base`, then these objects, a
  // table for them and a trailer whose /Prev is the offset of the base's last "xref".
  std::string BuildUpdate(const std::string& base) const;

 private:
  struct Item {
    int number = 0;  // 0 for raw bytes
    int generation = 0;
    std::string text;
  };
  std::string Emit(std::string out, long long prev) const;

  std::string header_;
  std::vector<Item> items_;
  std::string trailer_;
  bool classicXref_ = true;
  int xrefStream_ = 0;
};

// A small valid document: 1 catalog, 2 page tree root, 3 information dictionary, and for each
// page i (from 0) the page 4 + 2i with its content stream 5 + 2i holding `contents[i]`. More
// objects can be added before Build.
CPdfBuilder SimpleDocument(const std::vector<std::string>& contents,
                           std::string header = "PDF-1.4");

}  // namespace ostrel::test
