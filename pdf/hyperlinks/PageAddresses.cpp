/*
 * Turns addresses found in a page's words into character ranges of the whole text and the glyphs
 * that show them. Finds arrive as offsets within a word; adding the word's start makes them
 * page-wide indices into the glyph table.
 */
#include "pdf/hyperlinks/PageAddresses.h"

#include <algorithm>

namespace pdf {

namespace {

CPageAddress PageAddressOf(const CReaderText& text, const CFoundAddress& found) {
  CPageAddress address;
  address.value = AddressText(text.words, found);
  const uint32_t start = text.wordStart[found.word];
  // With a word starting at 40, begin 1 and end 20 give [41, 60), so the last glyph is that of
  // character 59.
  address.first = start + static_cast<uint32_t>(found.begin);
  address.end = start + static_cast<uint32_t>(found.end);
  CGlyphExtent& glyphs = address.glyphs;
  glyphs.shown = true;
  glyphs.firstGlyph = text.glyphOf[address.first];
  glyphs.lastGlyph = text.glyphOf[address.end - 1];
  // The continuation runs from the next word's first character, so a word must follow this one.
  if (found.continuedEnd > 0) {
    glyphs.continued = true;
    address.continuedFirst = text.wordStart[found.word + 1];
    address.continuedEnd = address.continuedFirst + static_cast<uint32_t>(found.continuedEnd);
    glyphs.continuedFirstGlyph = text.glyphOf[address.continuedFirst];
    glyphs.continuedLastGlyph = text.glyphOf[address.continuedEnd - 1];
  }
  return address;
}

}  // namespace

std::vector<CPageAddress> FindPageAddresses(const CReaderText& text,
                                            std::vector<CPageAddress>* mails) {
  const std::vector<CFoundAddress> found = FindAddresses(text.words);
  std::vector<CPageAddress> addresses;
  addresses.reserve(found.size());
  for (const CFoundAddress& address : found)
    addresses.push_back(PageAddressOf(text, address));
  if (mails != nullptr) {
    for (const CFoundAddress& mail : FindMailAddresses(text.words, found))
      mails->push_back(PageAddressOf(text, mail));
  }
  return addresses;
}

const CPageAddress* AddressStartingAt(const std::vector<CPageAddress>& addresses, uint32_t first) {
  // The binary search needs addresses ascending by first. With starts 5 and 30, asking for 12
  // lands on 30 and gives null.
  const auto it = std::lower_bound(
      addresses.begin(), addresses.end(), first,
      [](const CPageAddress& address, uint32_t value) { return address.first < value; });
  return it != addresses.end() && it->first == first ? &*it : nullptr;
}

}  // namespace pdf
