/*
 * Cuts a string's bytes into codes by a list of byte ranges, and turns a code back into bytes. Add
 * fills the list, and both directions test candidates through MatchingPrefix, which compares byte
 * by byte and not as whole numbers.
 */
#include "pdf/hyperlinks/PdfFontCodeSpace.h"

#include <algorithm>

namespace pdf {

CPdfFontCodeSpace CPdfFontCodeSpace::TwoBytes() {
  CPdfFontCodeSpace space;
  // The length is given because the literal consists of zero bytes and would otherwise read as
  // empty, which Add refuses.
  space.Add(std::string_view("\x00\x00", 2), "\xFF\xFF");
  return space;
}

void CPdfFontCodeSpace::Add(std::string_view low, std::string_view high) {
  if (low.empty() || low.size() > 4 || low.size() != high.size()) return;
  if (ranges_.size() >= kMaxRanges) return;
  CRange range;
  range.length = low.size();
  for (std::size_t i = 0; i < low.size(); ++i) {
    range.low[i] = static_cast<uint8_t>(low[i]);
    range.high[i] = static_cast<uint8_t>(high[i]);
  }
  ranges_.push_back(range);
}

bool CPdfFontCodeSpace::HasCodesOf(std::size_t length) const {
  return std::any_of(ranges_.begin(), ranges_.end(),
                     [length](const CRange& range) { return range.length == length; });
}

// With a range from 81 40 to 9F FC, the bytes 85 30 match one byte only: 30 lies below 40,
// although 0x8530 lies between the two bounds as numbers.
std::size_t CPdfFontCodeSpace::MatchingPrefix(const CRange& range, std::string_view bytes) {
  std::size_t n = 0;
  while (n < range.length && n < bytes.size()) {
    const auto byte = static_cast<uint8_t>(bytes[n]);
    if (byte < range.low[n] || byte > range.high[n]) break;
    ++n;
  }
  return n;
}

std::size_t CPdfFontCodeSpace::NextCode(std::string_view bytes, std::size_t at,
                                        uint32_t& code) const {
  const std::string_view rest = bytes.substr(at);
  std::size_t length = 0;
  // Bytes no range holds still make a code: as long as the range they begin best, or as
  // the shortest range.
  std::size_t bestPrefix = 0;
  std::size_t partialLength = 0;
  // Starts at the greatest length Add accepts, so the minimum below settles on a real range.
  std::size_t shortest = ranges_.empty() ? 1 : 4;
  for (const CRange& range : ranges_) {
    shortest = std::min(shortest, range.length);
    const std::size_t prefix = MatchingPrefix(range, rest);
    if (prefix == range.length) {
      // Among full matches the shortest range wins, whatever the order in which they were added.
      if (length == 0 || range.length < length) length = range.length;
    } else if (prefix > bestPrefix) {
      bestPrefix = prefix;
      partialLength = range.length;
    }
  }
  if (length == 0) length = partialLength != 0 ? partialLength : shortest;
  // A string that ends inside a code gives a shorter last code, which keeps the reads below in
  // bounds.
  length = std::min(length, rest.size());
  code = 0;
  for (std::size_t i = 0; i < length; ++i)
    code = code << 8 | static_cast<uint8_t>(rest[i]);
  return length;
}

std::string CPdfFontCodeSpace::BytesOf(uint32_t code) const {
  for (std::size_t n = 1; n <= 4; ++n) {
    // Skips lengths too short for the value; the n < 4 test also avoids a shift by 32, which is
    // undefined. In a two-byte space 0x41 finds no range at n = 1 and comes back as 00 41.
    if (n < 4 && code >> (8 * n) != 0) continue;
    std::string bytes(n, '\0');
    for (std::size_t i = 0; i < n; ++i)
      bytes[i] = static_cast<char>(code >> (8 * (n - 1 - i)));
    for (const CRange& range : ranges_)
      if (range.length == n && MatchingPrefix(range, bytes) == n) return bytes;
  }
  return std::string();
}

}  // namespace pdf
