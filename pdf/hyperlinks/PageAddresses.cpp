#include "pdf/hyperlinks/PageAddresses.h"

#include <algorithm>

namespace pdf {

std::vector<CPageAddress> FindPageAddresses(const CReaderText& text) {
  std::vector<CPageAddress> addresses;
  for (const CFoundAddress& found : FindAddresses(text.words)) {
    CPageAddress& address = addresses.emplace_back();
    address.value = AddressText(text.words, found);
    const uint32_t start = text.wordStart[found.word];
    address.first = start + static_cast<uint32_t>(found.begin);
    address.end = start + static_cast<uint32_t>(found.end);
    CGlyphExtent& glyphs = address.glyphs;
    glyphs.shown = true;
    glyphs.firstGlyph = text.glyphOf[address.first];
    glyphs.lastGlyph = text.glyphOf[address.end - 1];
    if (found.continuedEnd > 0) {
      glyphs.continued = true;
      address.continuedFirst = text.wordStart[found.word + 1];
      address.continuedEnd = address.continuedFirst + static_cast<uint32_t>(found.continuedEnd);
      glyphs.continuedFirstGlyph = text.glyphOf[address.continuedFirst];
      glyphs.continuedLastGlyph = text.glyphOf[address.continuedEnd - 1];
    }
  }
  return addresses;
}

const CPageAddress* AddressStartingAt(const std::vector<CPageAddress>& addresses, uint32_t first) {
  const auto it = std::lower_bound(
      addresses.begin(), addresses.end(), first,
      [](const CPageAddress& address, uint32_t value) { return address.first < value; });
  return it != addresses.end() && it->first == first ? &*it : nullptr;
}

}  // namespace pdf
