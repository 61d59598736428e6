/*
 * Reads and writes a classic cross-reference section as text. Parsing first cuts the buffer into
 * lines, stopping at the first one that cannot belong to the section, and then tells entries from
 * subsection headers by line length. Writing puts out the keyword and a free head entry for object
 * 0, then the stored subsections, into a buffer sized by an estimate made beforehand.
 */
#include "pdf/objects/PdfXref.h"

#include <cstdio>
#include <string_view>
#include <vector>

#include "pdf/objects/PdfExcpt.h"
#include "pdf/objects/PdfNumeric.h"
#include "pdf/objects/PdfRenderBuffer.h"
#include "pdf/objects/PdfSyntax.h"

namespace pdf {
namespace {

constexpr const char* kParseFunction = "CPdfXref::ParseFromBuf()";

// Points into the buffer being parsed, line end excluded, so it must not outlive that buffer.
struct Line {
  const uint8_t* text;
  int length;
};

// The number at `text` (within `length` bytes); its integer value when it is an integer
// spanning exactly `width` bytes (any width when `width` is 0).
bool ReadInteger(const uint8_t* text, int length, int width, int& value) {
  int used = 0;
  auto number = CPdfNumeric::ParseFromBuf(text, length, used);
  // With width 10, "0000000017" passes and "17" is refused, because `used` is the number of bytes
  // the number took.
  if (!number->IsInteger() || (width != 0 && used != width)) return false;
  value = number->GetInt();
  return true;
}

void AppendFormatted(CPdfRenderBuffer& out, const char* format, int a, int b, int c) {
  char text[96];
  int count = std::snprintf(text, sizeof text, format, a, b, c);
  out.Append(reinterpret_cast<const uint8_t*>(text), static_cast<size_t>(count));
}

}  // namespace

std::unique_ptr<IPdfObject> CPdfXref::Clone() const {
  return std::make_unique<CPdfXref>(*this);
}

int CPdfXref::GetRenderSize() const {
  int sum = 6;
  for (const auto& subsection : subsections_) {
    // An entry line has 10 + 1 + 5 + 1 + 1 + 2 = 20 bytes. The product is taken in 64 bits and
    // capped before it becomes an int. The 25 added below covers a header of two 11-character
    // ints, a space and CR LF.
    const long long entries = static_cast<long long>(subsection.entries.size()) * 20;
    sum = SaturatingAdd(sum, 25, entries > 0x7fffffff ? 0x7fffffff : static_cast<int>(entries));
  }
  return SaturatingAdd(sum, 100);
}

void CPdfXref::Render(uint8_t*& buffer, int& length) const {
  CPdfRenderBuffer out(GetRenderSize(), true);  // linear in the entries, not doubled
  AppendTo(out);
  out.Finish(buffer, length);
}

void CPdfXref::AppendTo(CPdfRenderBuffer& out) const {
  out.Append("xref\r\n");
  if (subsections_.size() == 1 && subsections_[0].first == 1) {
    // The form the document writer produces: the free head entry joins the subsection.
    char head[64];
    // A single subsection from 1 with count 5 becomes "0 6", the head entry and then its own
    // entries without a second header. The long long keeps count + 1 from overflowing.
    int count = std::snprintf(head, sizeof head, "0 %lld\r\n0000000000 65535 f\r\n",
                              static_cast<long long>(subsections_[0].count) + 1);
    out.Append(reinterpret_cast<const uint8_t*>(head), static_cast<size_t>(count));
  } else {
    out.Append("0 1\r\n0000000000 65535 f\r\n");
  }
  for (const auto& subsection : subsections_) {
    if (!(subsections_.size() == 1 && subsection.first == 1))
      AppendFormatted(out, "%d %d\r\n", subsection.first, subsection.count, 0);
    for (const auto& entry : subsection.entries)
      AppendFormatted(out, "%010d %05d %c\r\n", entry.offset, entry.generation,
                      static_cast<unsigned char>(entry.type));
  }
}

std::unique_ptr<CPdfXref> CPdfXref::ParseFromBuf(const uint8_t* buffer, int length, int& consumed) {
  std::vector<Line> lines;
  int pos = 0;
  consumed = length;
  while (pos < length) {
    if (buffer[pos] == '\r' || buffer[pos] == '\n') {
      ++pos;
      continue;
    }
    if (!syntax::IsDigit(buffer[pos]) && buffer[pos] != 'x') {
      consumed = pos;
      break;
    }
    int end = pos;
    while (end < length && buffer[end] != '\r' && buffer[end] != '\n')
      ++end;
    lines.push_back({buffer + pos, end - pos});
    pos = end;
  }
  if (lines.empty() || std::string_view(reinterpret_cast<const char*>(lines[0].text),
                                        static_cast<size_t>(lines[0].length)) != "xref")
    throw PdfExcpt(kParseFunction, "syntax error");

  auto table = std::make_unique<CPdfXref>();
  CPdfXrefSubsection current;
  bool haveCurrent = false;
  bool currentHasEntry = false;
  for (size_t n = 1; n < lines.size(); ++n) {
    const uint8_t* text = lines[n].text;
    const int size = lines[n].length;
    // "0000000017 00000 n" has 18 bytes, or 19 with one byte of padding before the line end. This
    // length also makes the fixed positions 10, 16 and 17 readable below.
    if (size == 18 || size == 19) {
      if (!haveCurrent) throw PdfExcpt(kParseFunction, "Error: unbound entry");
      CPdfXrefEntry entry;
      if (!ReadInteger(text, size, 10, entry.offset))
        throw PdfExcpt(kParseFunction, "Error: incorrect offset value");
      if (text[10] != ' ') throw PdfExcpt(kParseFunction, "Error: unexpected character");
      if (!ReadInteger(text + 11, size - 11, 5, entry.generation))
        throw PdfExcpt(kParseFunction, "Error: incorrect generation value");
      if (text[16] != ' ') throw PdfExcpt(kParseFunction, "Error: unexpected character");
      if (text[17] != 'f' && text[17] != 'n')
        throw PdfExcpt(kParseFunction, "Error: unexpected character");
      entry.type = static_cast<char>(text[17]);
      current.AddEntry(entry);
      currentHasEntry = true;
      continue;
    }
    // The previous subsection is added only when the next header arrives, because AddSubsection
    // copies it and its entries must be in place by then.
    if (haveCurrent) {
      if (!currentHasEntry) throw PdfExcpt(kParseFunction, "Error: empty subsection.");
      table->AddSubsection(current);
    }
    current = CPdfXrefSubsection();
    haveCurrent = true;
    currentHasEntry = false;
    int used = 0;
    auto first = CPdfNumeric::ParseFromBuf(text, size, used);
    if (!first->IsInteger()) throw PdfExcpt(kParseFunction, "Error: incorrect number");
    // The bound is tested before text[used] is read. In "3 12" the first number uses 1 byte, the
    // space is at 1 and the count starts at 2.
    if (used >= size || text[used] != ' ')
      throw PdfExcpt(kParseFunction, "Error: unexpected character");
    int count = 0;
    if (!ReadInteger(text + used + 1, size - used - 1, 0, count))
      throw PdfExcpt(kParseFunction, "Error: incorrect number");
    current.first = first->GetInt();
    current.count = count;
  }
  // No header follows the last subsection, so it is added here; "xref" alone gives an empty table.
  if (haveCurrent) table->AddSubsection(current);
  return table;
}

}  // namespace pdf
