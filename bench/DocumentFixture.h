// A whole document in memory shaped like bench/make-documents' files: per page a
// Flate-compressed content stream (bench::PageContent), three link annotations and an
// 18 KB picture; one TrueType font with its ToUnicode map. Classic cross-reference table.
#pragma once

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "bench/PageFixtures.h"
#include "pdf/objects/Flate.h"

namespace bench {

// Builds a PDF as one growing string and notes where each object begins, so that the
// cross-reference table at the end can point back to it. Document fixes the object numbers in
// advance, because the page tree names pages that are written later, and passes each object
// through Object, directly or by way of FlateStream. Finish must come last and only once: it turns
// the noted offsets into the table and gives the string away.
class DocumentWriter {
 public:
  DocumentWriter() { out_ = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n"; }

  // Numbers may come in any order, but Finish lists each one from 1 to the highest as in use, so
  // none may be left out.
  void Object(int number, const std::string& body) {
    if (offsets_.size() <= static_cast<size_t>(number)) offsets_.resize(number + 1, 0);
    // Taken before the append, so it points at the first digit of the object number.
    offsets_[number] = out_.size();
    out_ += std::to_string(number) + " 0 obj\n" + body + "\nendobj\n";
  }

  void FlateStream(int number, const std::string& dict, const std::string& data) {
    const auto packed = pdf::flate::Deflate(reinterpret_cast<const std::uint8_t*>(data.data()),
                                            data.size(), std::size_t{1} << 30);
    const std::string bytes(reinterpret_cast<const char*>(packed.data.get()), packed.size);
    // /Length counts the packed bytes alone, not the line end between them and endstream.
    Object(number, "<< " + dict + " /Filter /FlateDecode /Length " + std::to_string(bytes.size()) +
                       " >>\nstream\n" + bytes + "\nendstream");
  }

  std::string Finish(int root, int info) {
    const size_t xref = out_.size();
    out_ += "xref\n0 " + std::to_string(offsets_.size()) + "\n0000000000 65535 f \n";
    char line[24];
    for (size_t i = 1; i < offsets_.size(); ++i) {
      // A classic entry is exactly 20 bytes, so a reader can reach entry i by multiplication; with
      // the closing zero it fits the 24-byte buffer.
      std::snprintf(line, sizeof line, "%010zu 00000 n \n", offsets_[i]);
      out_ += line;
    }
    out_ += "trailer\n<< /Size " + std::to_string(offsets_.size()) + " /Root " +
            std::to_string(root) + " 0 R /Info " + std::to_string(info) +
            " 0 R /ID [<0123456789ABCDEF0123456789ABCDEF> <0123456789ABCDEF0123456789ABCDEF>] "
            ">>\nstartxref\n" +
            std::to_string(xref) + "\n%%EOF\n";
    // A plain return would copy a member, here the whole file.
    return std::move(out_);
  }

 private:
  std::string out_;
  std::vector<size_t> offsets_;
};

// Objects: 1 catalog, 2 page tree, 3 info, 4 font F2+0, 5 its ToUnicode map, then per page
// six: page, content, picture and three annotations.
inline std::string Document(int pages) {
  DocumentWriter w;
  std::mt19937 random(static_cast<unsigned>(pages));
  constexpr int kFirst = 6;
  constexpr int kPerPage = 6;
  std::string kids;
  // Page p is object 6 + 6p: with two pages these are 6 and 12, the last annotation is 17 and the
  // trailer's /Size is 18.
  for (int p = 0; p < pages; ++p)
    kids += std::to_string(kFirst + p * kPerPage) + " 0 R ";
  w.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  w.Object(2, "<< /Type /Pages /Count " + std::to_string(pages) + " /Kids [ " + kids + "] >>");
  w.Object(3, "<< /Producer (Ostrel benchmarks) /Title (Benchmark document) >>");
  w.Object(4,
           "<< /Type /Font /Subtype /TrueType /BaseFont /AAAAAA+DejaVuSans /FirstChar 0 "
           "/LastChar 132 /Name /F2+0 /ToUnicode 5 0 R >>");
  w.FlateStream(5, "", ToUnicodeMap());
  std::string picture(96 * 64 * 3, '\0');
  for (int p = 0; p < pages; ++p) {
    const int page = kFirst + p * kPerPage;
    const std::string n = std::to_string(page);
    w.Object(page,
             "<< /Type /Page /Parent 2 0 R /MediaBox [ 0 0 595.2756 841.8898 ] "
             "/Contents " +
                 std::to_string(page + 1) +
                 " 0 R /Resources << /Font << /F2+0 "
                 "4 0 R >> /XObject << /Im1 " +
                 std::to_string(page + 2) +
                 " 0 R >> >> "
                 "/Annots [ " +
                 std::to_string(page + 3) + " 0 R " + std::to_string(page + 4) + " 0 R " +
                 std::to_string(page + 5) + " 0 R ] >>");
    // Generated alike for each page, so only the chapter number differs; the typed web address
    // ends in p1 throughout.
    std::string content = PageContent(1);
    const std::string chapter = "(Chapter 1)";
    content.replace(content.find(chapter), chapter.size(),
                    "(Chapter " + std::to_string(p + 1) + ")");
    w.FlateStream(page + 1, "", content);
    // Random bytes hardly compress, so the packed picture stays near its 96 * 64 * 3 = 18432
    // bytes.
    for (char& c : picture)
      c = static_cast<char>(random());
    w.FlateStream(page + 2,
                  "/Type /XObject /Subtype /Image /Width 96 /Height 64 /ColorSpace /DeviceRGB "
                  "/BitsPerComponent 8",
                  picture);
    for (int k = 0; k < 3; ++k) {
      // The rectangles start at x = 70, 220 and 370, two points left of the labels PageContent
      // puts at 72, 222 and 372.
      const int x = 70 + 150 * k;
      w.Object(page + 3 + k,
               "<< /Type /Annot /Subtype /Link /Border [ 0 0 0 ] /Rect [ " + std::to_string(x) +
                   " 412.8898 " + std::to_string(x + 112) +
                   " 426.8898 ] /A << /S /URI /Type /Action /URI (https://www.example.com/go/" +
                   std::to_string(p + 1) + "/" + std::to_string(k + 1) + "?ref=bench) >> >>");
    }
  }
  return w.Finish(1, 3);
}

}  // namespace bench
