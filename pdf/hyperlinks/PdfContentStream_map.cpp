// Character codes to UTF-16 text, and the plain text of a stream with its positions.
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pdf/hyperlinks/Cp1252.h"
#include "pdf/hyperlinks/HyperlinkText.h"
#include "pdf/hyperlinks/PdfContentStream.h"
#include "pdf/objects/PdfExcpt.h"

namespace pdf {
namespace {

// Finds the map of each font of one page: the first map in the table with that page and font
// name. The last font's answer is kept, as strings of one font mostly follow each other.
class CMapFinder {
 public:
  CMapFinder(std::span<const CMap> charMaps, int32_t page) {
    for (const CMap& map : charMaps)
      if (map.GetPage() == page) pageMaps.push_back(&map);
  }

  const CMap* Find(const CPdfContentPiece& piece) {
    if (found && piece.font == lastFont) return last;
    found = true;
    lastFont = piece.font;
    last = nullptr;
    const CPdfName& font = piece.Font();
    for (const CMap* map : pageMaps) {
      if (map->GetFontName().Equals(font)) return last = map;
    }
    return nullptr;
  }

 private:
  std::vector<const CMap*> pageMaps;
  bool found = false;
  const CPdfName* lastFont = nullptr;
  const CMap* last = nullptr;
};

// The text of the two-byte code at `codes[i]`: read high byte first, as fonts number their
// glyphs, then the other way round for a code the map lacks; nothing when neither is mapped.
std::u16string_view TwoByteText(const CMap& map, const uint8_t* codes, int i) {
  if (std::optional<std::u16string_view> unit =
          map.Lookup(static_cast<uint16_t>(codes[i] << 8 | codes[i + 1])))
    return *unit;
  return map.Lookup(static_cast<uint16_t>(codes[i] | codes[i + 1] << 8))
      .value_or(std::u16string_view());
}

}  // namespace

void CPdfContentStream::MapCharacterCodes(std::span<const CMap> charMaps) {
  CMapFinder finder(charMaps, page);
  std::u16string text;  // one string's, then kept
  int64_t at = 0;
  for (CPdfContentPiece& piece : pieces) {
    const CMap* map = finder.Find(piece);
    piece.text = {};
    piece.map = map;
    piece.textStart = static_cast<int32_t>(std::min<int64_t>(at, INT32_MAX));
    if (map == nullptr) {
      piece.mapped = false;
      at += static_cast<int64_t>(piece.GetPlainLength());
      continue;
    }
    const auto* codes = reinterpret_cast<const uint8_t*>(piece.codes.data());
    const int n = static_cast<int>(piece.codes.size());
    text.clear();
    if (map->GetCodeWidth() == 1) {
      const CMap::CCodeBlock block = map->CodesOf(0);
      for (int i = 0; i < n; ++i) {
        // A code the map lacks stands for no text, as readers show it.
        if (const std::optional<std::u16string_view> unit = block.Lookup(codes[i]))
          text.append(*unit);
      }
    } else {
      // An odd last byte is ignored.
      for (int i = 0; i + 1 < n; i += 2)
        text.append(TwoByteText(*map, codes, i));
    }
    piece.text = Keep(text);
    piece.mapped = true;
    at += static_cast<int64_t>(piece.GetPlainLength());
  }
  mapped = true;
}

void CPdfContentStream::GetPlainText(std::u16string& text) const {
  if (!mapped) {
    throw PdfExcpt("CPdfContentStream::GetPlainText()", "Content stream is not mapped to Unicode");
  }
  for (const CPdfContentPiece& piece : pieces) {
    if (piece.mapped) {
      text.append(piece.text.substr(0, piece.text.find(u'\0')));
      continue;
    }
    const auto* d = reinterpret_cast<const uint8_t*>(piece.codes.data());
    const int n = static_cast<int>(piece.codes.size());
    const std::size_t end = text.size();
    text.resize(end + static_cast<std::size_t>(n));
    std::size_t k = end;
    for (int i = 0; i < n && d[i] != 0; ++i)
      text[k++] = WidenCp1252(d[i]);
    text.resize(k);
  }
}

void CPdfContentStream::SearchText(const std::u16string& startBracket,
                                   const std::u16string& endBracket,
                                   CPdfSearchResultList& results) const {
  std::u16string text;
  GetPlainText(text);
  for (const CBracketedValue& found : FindBracketedValues(text, startBracket, endBracket)) {
    auto result = std::make_unique<CPdfSearchResult>();
    result->SetIds({found.position});
    result->SetPage(page);
    result->SetType(kResultText);
    result->SetValue(found.value);
    result->SetStartBracket(startBracket);
    result->SetEndBracket(endBracket);
    results.push_back(std::move(result));
  }
}

std::size_t CPdfContentStream::UnitOffset(const CPdfContentPiece& piece, uint32_t offset) const {
  if (!piece.mapped || piece.map == nullptr) return offset;
  const auto* codes = reinterpret_cast<const uint8_t*>(piece.codes.data());
  const std::size_t n = std::min<std::size_t>(piece.codes.size(), offset);
  std::size_t units = 0;
  if (piece.map->GetCodeWidth() == 1) {
    const CMap::CCodeBlock block = piece.map->CodesOf(0);
    for (std::size_t i = 0; i < n; ++i)
      units += block.Lookup(codes[i]).value_or(std::u16string_view()).size();
  } else {
    for (std::size_t i = 0; i + 1 < piece.codes.size() && i < n; i += 2)
      units += TwoByteText(*piece.map, codes, static_cast<int>(i)).size();
  }
  return units;
}

int32_t CPdfContentStream::TextPositionOf(uint32_t operand, uint32_t offset) const {
  const auto it = std::lower_bound(
      pieces.begin(), pieces.end(), operand,
      [](const CPdfContentPiece& piece, uint32_t value) { return piece.operand < value; });
  if (it == pieces.end() || it->operand != operand) return -1;
  const std::size_t units = UnitOffset(*it, offset);
  if (units > it->GetPlainLength()) return -1;  // past the string's first zero
  return static_cast<int32_t>(
      std::min<int64_t>(it->textStart + static_cast<int64_t>(units), INT32_MAX));
}

const CPdfContentPiece* CPdfContentStream::PieceAtTextPosition(int32_t position,
                                                               uint32_t* offset) const {
  // The first piece whose text ends after the position.
  auto it = std::upper_bound(
      pieces.begin(), pieces.end(), position, [](int32_t p, const CPdfContentPiece& piece) {
        return p < piece.textStart + static_cast<int64_t>(piece.GetPlainLength());
      });
  if (it == pieces.end() || position < it->textStart) return nullptr;
  if (offset == nullptr) return &*it;
  // The code whose units hold the position.
  const std::size_t wanted = static_cast<std::size_t>(position - it->textStart);
  if (!it->mapped || it->map == nullptr) {
    *offset = static_cast<uint32_t>(wanted);
    return &*it;
  }
  const auto* codes = reinterpret_cast<const uint8_t*>(it->codes.data());
  const std::size_t width = it->map->GetCodeWidth() == 1 ? 1 : 2;
  const CMap::CCodeBlock block = it->map->CodesOf(0);
  std::size_t units = 0;
  std::size_t at = 0;
  for (; at + width <= it->codes.size(); at += width) {
    const std::size_t count = width == 1
                                  ? block.Lookup(codes[at]).value_or(std::u16string_view()).size()
                                  : TwoByteText(*it->map, codes, static_cast<int>(at)).size();
    if (units + count > wanted) break;
    units += count;
  }
  *offset = static_cast<uint32_t>(at);
  return &*it;
}

}  // namespace pdf
