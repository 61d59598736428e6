/*
 * Turns a font's list of writable characters into a lookup table once, then measures a value by
 * walking it character by character through that table.
 */
#include "pdf/hyperlinks/WritableAdvances.h"

#include "pdf/hyperlinks/FontRepertoire.h"

namespace pdf {

CWritableAdvances::CWritableAdvances(const std::vector<CPdfFont::CWritable>& writable) {
  // Word spacing goes by the code: PDF adds it to the single byte 32, so a space with a two-byte
  // code gets none. A repeated character keeps its first entry.
  for (const CPdfFont::CWritable& one : writable)
    characters.emplace(one.character, CEntry{one.advance, one.codeBytes == " "});
}

std::shared_ptr<const CWritableAdvances> CWritableAdvances::Fallback() {
  static const std::shared_ptr<const CWritableAdvances> fallback = [] {
    const std::shared_ptr<const CPdfFont> font = CPdfFont::Standard("Helvetica", "WinAnsiEncoding");
    return std::make_shared<const CWritableAdvances>(font->Writable({}));
  }();
  return fallback;
}

std::optional<CWritableAdvances::CMeasure> CWritableAdvances::Measure(
    std::u16string_view value) const {
  CMeasure measure;
  for (std::size_t at = 0; at < value.size();) {
    const std::size_t length = CharacterLength(value, at);
    const auto found = characters.find(value.substr(at, length));
    // One unmeasurable character fails the whole value, as a partial sum would understate its
    // width; an empty value yields empty lists.
    if (found == characters.end() || !found->second.advance) return std::nullopt;
    measure.advances.push_back(*found->second.advance);
    measure.wordSpaces.push_back(found->second.wordSpace);
    at += length;
  }
  return measure;
}

}  // namespace pdf
