/*
 * Collects PDF objects as finished text and works out offsets only when the file is put together.
 * Object, Stream and Raw append to one ordered list; Emit walks it, notes where object numbers
 * start, and writes the table and trailer from those notes. Build hands Emit a header or nothing,
 * BuildUpdate a whole earlier file, so offsets count from the start of the file either way.
 * Building leaves the builder unchanged, so it can be extended and built again.
 */
#include "tests/support/PdfBuilder.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace ostrel::test {

CPdfBuilder::CPdfBuilder(std::string header) : header_(std::move(header)) {}

CPdfBuilder& CPdfBuilder::Object(int number, std::string_view body, int generation) {
  std::string text = std::to_string(number) + " " + std::to_string(generation) + " obj\n";
  text += body;
  text += "\nendobj\n";
  items_.push_back({number, generation, std::move(text)});
  return *this;
}

CPdfBuilder& CPdfBuilder::Stream(int number, std::string_view entries, std::string_view data,
                                 int generation) {
  std::string body = "<<";
  body += entries;
  // The length covers the data alone, not the newline before endstream: "BT ET" gives /Length 5.
  body += " /Length " + std::to_string(data.size()) + ">>\nstream\n";
  body += data;
  body += "\nendstream";
  return Object(number, body, generation);
}

CPdfBuilder& CPdfBuilder::Raw(std::string_view bytes) {
  // Number 0 keeps these bytes out of the table, while they still shift the offsets of what
  // follows.
  items_.push_back({0, 0, std::string(bytes)});
  return *this;
}

CPdfBuilder& CPdfBuilder::Trailer(std::string_view entries) {
  trailer_ = entries;
  return *this;
}

CPdfBuilder& CPdfBuilder::WithoutClassicXref(int xrefStreamNumber) {
  classicXref_ = false;
  xrefStream_ = xrefStreamNumber;
  return *this;
}

std::string CPdfBuilder::Emit(std::string out, long long prev) const {
  std::map<int, std::pair<size_t, int>> offsets;  // number -> offset, generation (first wins)
  for (const Item& item : items_) {
    if (item.number > 0 && !offsets.count(item.number))
      offsets[item.number] = {out.size(), item.generation};
    out += item.text;
  }
  // One more than the highest number among the items: objects 1 to 7 and 9 give 10.
  int size = offsets.empty() ? 1 : offsets.rbegin()->first + 1;
  if (!classicXref_) {
    const auto found = offsets.find(xrefStream_);
    // Offset 0 is written when no item has the chosen number.
    const size_t at = found == offsets.end() ? 0 : found->second.first;
    return out + "startxref\n" + std::to_string(at) + "\n%%EOF\n";
  }

  const size_t xrefAt = out.size();
  out += "xref\n";
  char line[32];
  // Object 0 heads the free list of a new file; then one subsection per run of numbers.
  if (prev < 0) out += "0 1\n0000000000 65535 f \n";
  for (auto it = offsets.begin(); it != offsets.end();) {
    // `end` runs ahead while the numbers stay consecutive, so 1 to 7 and 9 become the subsections
    // "1 7" and "9 1".
    auto end = it;
    int count = 0;
    while (end != offsets.end() && end->first == it->first + count)
      ++end, ++count;
    out += std::to_string(it->first) + " " + std::to_string(count) + "\n";
    for (; it != end; ++it) {
      // An entry must be exactly 20 bytes, because readers find entries by multiplying. The space
      // before the newline makes up the two-byte line end.
      std::snprintf(line, sizeof line, "%010llu %05d n \n",
                    static_cast<unsigned long long>(it->second.first), it->second.second);
      out += line;
    }
  }
  out += "trailer\n<< /Size " + std::to_string(size);
  if (prev >= 0) out += " /Prev " + std::to_string(prev);
  if (!trailer_.empty()) out += " " + trailer_;
  out += " >>\nstartxref\n" + std::to_string(xrefAt) + "\n%%EOF\n";
  return out;
}

std::string CPdfBuilder::Build() const {
  std::string out;
  // The second line is a comment of non-ASCII bytes, the customary sign that the file is binary.
  if (!header_.empty()) out = "%" + header_ + "\n%\xE2\xE3\xCF\xD3\n";
  return Emit(std::move(out), -1);
}

std::string CPdfBuilder::BuildUpdate(const std::string& base) const {
  // The last startxref is the one in force, as the base may itself hold updates.
  const size_t at = base.rfind("startxref");
  long long prev = 0;
  if (at != std::string::npos) prev = std::atoll(base.c_str() + at + 9);
  // Starting from the base's text makes the new offsets absolute; this builder's own header is not
  // written.
  return Emit(base, prev);
}

CPdfBuilder SimpleDocument(const std::vector<std::string>& contents, std::string header) {
  CPdfBuilder builder(std::move(header));
  std::string kids;
  for (size_t i = 0; i < contents.size(); ++i)
    kids += (i ? " " : "") + std::to_string(4 + 2 * i) + " 0 R";
  builder.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  builder.Object(
      2, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(contents.size()) + " >>");
  builder.Object(3, "<< /Producer (Ostrel tests) >>");
  for (size_t i = 0; i < contents.size(); ++i) {
    const int page = static_cast<int>(4 + 2 * i);
    builder.Object(page, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents " +
                             std::to_string(page + 1) + " 0 R /Resources << >> >>");
    builder.Stream(page + 1, "", contents[i]);
  }
  builder.Trailer("/Root 1 0 R /Info 3 0 R");
  return builder;
}

}  // namespace ostrel::test
