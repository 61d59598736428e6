// What a replacement may write in a font: each character a code of it reads as, with the code
// a reader maps back to that character.
#include <algorithm>
#include <map>
#include <tuple>
#include <unordered_map>

#include "pdf/hyperlinks/PdfFontData.h"

namespace pdf {
namespace {

// One character: a unit outside the surrogates, or a high and a low surrogate.
bool IsOneCharacter(std::u16string_view text) {
  const auto high = [](char16_t u) { return u >= 0xD800 && u <= 0xDBFF; };
  const auto low = [](char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; };
  if (text.size() == 1) return !high(text[0]) && !low(text[0]);
  return text.size() == 2 && high(text[0]) && low(text[1]);
}

}  // namespace

std::vector<CPdfFont::CWritable> CPdfFont::Writable(const std::vector<uint32_t>& shownCodes) const {
  const CData& data = *data_;
  std::vector<uint32_t> candidates;
  if (WritesOnlyShown()) {
    candidates = shownCodes;
  } else if (data.kind == CData::CKind::kSimple || data.kind == CData::CKind::kType3) {
    for (uint32_t code = 0; code < 256; ++code)
      candidates.push_back(code);
  } else if (data.kind == CData::CKind::kComposite && data.toUnicode) {
    for (uint32_t high = 0; high < 256; ++high) {
      const CMap::CCodeBlock block = data.toUnicode->CodesOf(static_cast<uint8_t>(high));
      for (uint32_t low = 0; low < 256; ++low)
        if (block.Lookup(static_cast<uint8_t>(low))) candidates.push_back(high << 8 | low);
    }
  }
  std::unordered_map<uint32_t, std::size_t> shownAt;
  for (std::size_t i = 0; i < shownCodes.size(); ++i)
    shownAt.emplace(shownCodes[i], i);

  // For each character the code to write it with: a shown one first (the first shown), then
  // one the encoding gives it as its own, then the lowest; and the lowest code of all, which
  // orders the characters.
  struct CChoice {
    std::tuple<std::size_t, bool, uint32_t> rank;
    uint32_t code = 0;
    std::string bytes;
    uint32_t firstCode = 0;
  };
  std::map<std::u16string, CChoice> choices;
  for (const uint32_t code : candidates) {
    const std::u16string_view text = Text(code);
    if (!IsOneCharacter(text)) continue;
    std::string bytes;
    if (data.kind == CData::CKind::kComposite) {
      // Only bytes that split back into this code are the code a reader reads.
      bytes = data.codeSpace.BytesOf(code);
      uint32_t read = 0;
      if (bytes.empty() || data.codeSpace.NextCode(bytes, 0, read) != bytes.size() || read != code)
        continue;
    } else {
      if (code >= 256) continue;
      bytes.assign(1, static_cast<char>(code));
    }
    const auto shown = shownAt.find(code);
    const std::tuple<std::size_t, bool, uint32_t> rank{
        shown != shownAt.end() ? shown->second : shownCodes.size(),
        code < 256 && data.secondary.test(code), code};
    auto [choice, added] = choices.try_emplace(std::u16string(text));
    if (added || rank < choice->second.rank) {
      choice->second.rank = rank;
      choice->second.code = code;
      choice->second.bytes = std::move(bytes);
    }
    choice->second.firstCode = added ? code : std::min(choice->second.firstCode, code);
  }

  std::vector<std::pair<uint32_t, const std::u16string*>> order;
  for (const auto& [character, choice] : choices)
    order.emplace_back(choice.firstCode, &character);
  std::sort(order.begin(), order.end());
  std::vector<CWritable> writable;
  for (const auto& [firstCode, character] : order) {
    const CChoice& choice = choices.at(*character);
    writable.push_back({*character, choice.bytes, Advance(choice.code)});
  }
  return writable;
}

}  // namespace pdf
