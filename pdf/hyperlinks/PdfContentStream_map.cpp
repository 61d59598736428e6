// Conversion between character codes and UTF-16 text, and the plain text of a page.
#include "pdf/hyperlinks/PdfContentStream.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pdf/hyperlinks/Cp1252.h"
#include "pdf/hyperlinks/HyperlinkText.h"
#include "pdf/hyperlinks/StringBytes.h"
#include "pdf/objects/PdfExcpt.h"

namespace pdf {
namespace {

// Finds the map of each font of one page: the first map in the table with that page and font
// name. The table is looked through once for the page's maps; the last font's answer is kept,
// as strings of one font mostly follow each other.
class CMapFinder {
 public:
  CMapFinder(std::span<const CMap> charMaps, int32_t page) {
    for (const CMap& map : charMaps)
      if (map.GetPage() == page) pageMaps.push_back(&map);
  }

  // The name of a piece's font is kept once by the stream: the last answer stands for the
  // same name.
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

[[noreturn]] void ThrowUnresolvedCode() {
  throw PdfExcpt("CPdfContentStream::MapCharacterCodes()", "Character code cannot be resolved");
}

inline std::u16string_view LookupOrThrow(const CMap& map, uint16_t code) {
  const std::optional<std::u16string_view> text = map.Lookup(code);
  if (!text) ThrowUnresolvedCode();
  return *text;
}

inline void Append(std::u16string& text, std::u16string_view unit) {
  if (unit.size() == 1)
    text.push_back(unit[0]);
  else
    text.append(unit);
}

}  // namespace

void CPdfContentStream::MapCharacterCodes(std::span<const CMap> charMaps) {
  CMapFinder finder(charMaps, page);
  std::u16string text;  // one string's, then kept
  for (CPdfContentPiece& piece : pieces) {
    if (!piece.IsString()) continue;
    const CMap* map = finder.Find(piece);
    Decode(piece);
    piece.text = {};
    piece.changed = false;
    if (map == nullptr) {
      piece.mapped = false;
      continue;
    }
    const auto* codes = reinterpret_cast<const uint8_t*>(piece.codes.data());
    const int n = static_cast<int>(piece.codes.size());
    text.clear();
    if (map->GetCodeWidth() == 1) {
      // Room for one unit a code, as most maps give, written in place; a code of more
      // units, or none, shortens the text to what is written and appends from there.
      const CMap::CCodeBlock block = map->CodesOf(0);
      text.resize(static_cast<std::size_t>(n));
      std::size_t written = 0;
      for (int i = 0; i < n; ++i) {
        const std::optional<std::u16string_view> unit = block.Lookup(codes[i]);
        if (!unit) ThrowUnresolvedCode();
        if (unit->size() == 1 && written < text.size()) {
          text[written++] = (*unit)[0];
          continue;
        }
        text.resize(written);
        Append(text, *unit);
        written = text.size();
      }
      text.resize(written);
    } else {
      // Two-byte codes are read high byte first, as fonts number their glyphs; the other
      // order is only a fallback for a code the map lacks. (Trying the low byte first would
      // turn the space 00 01 of a typical two-byte font into whatever code 01 00 stands for,
      // and a rewritten page would then carry that glyph instead.) An odd last byte is
      // ignored.
      for (int i = 0; i + 1 < n; i += 2) {
        std::optional<std::u16string_view> unit =
            map->Lookup(static_cast<uint16_t>(codes[i] << 8 | codes[i + 1]));
        Append(text,
               unit ? *unit
                    : LookupOrThrow(*map, static_cast<uint16_t>(codes[i] | codes[i + 1] << 8)));
      }
    }
    piece.text = Keep(text);
    piece.mapped = true;
  }
  mapped = true;
}

void CPdfContentStream::MapUnicodeChars(std::span<const CMap> charMaps) {
  CMapFinder finder(charMaps, page);
  std::string codes;  // one string's, then kept
  for (CPdfContentPiece& piece : pieces) {
    if (!piece.IsString() || !piece.mapped || piece.fallback) continue;
    const CMap* map = finder.Find(piece);
    if (map != nullptr && piece.changed) {
      const uint16_t whitespace = map->FindWhitespaceCode();
      codes.clear();
      codes.reserve(piece.text.size() * static_cast<std::size_t>(map->GetCodeWidth() == 1 ? 1 : 2));
      for (char16_t unit : piece.text) {
        if (unit == 0) continue;
        const uint8_t high = static_cast<uint8_t>(unit >> 8);
        const uint8_t low = static_cast<uint8_t>(unit & 0xFF);
        // The unit's UTF-16BE form first, then the bytes the other way round.
        uint16_t code = map->ReverseLookup(high, low);
        if (code == 0) code = map->ReverseLookup(low, high);
        if (code == 0) code = whitespace;
        if (code == 0) continue;
        if (map->GetCodeWidth() == 1) {
          codes.push_back(static_cast<char>(code & 0xFF));
        } else {
          codes.push_back(static_cast<char>(code >> 8));
          codes.push_back(static_cast<char>(code & 0xFF));
        }
      }
      piece.codes = Keep(codes);
      piece.hexDigits = false;
    }
    piece.text = {};
    piece.mapped = false;
    piece.changed = false;
  }
  mapped = false;
}

void CPdfContentStream::GetPlainText(std::u16string& text) const {
  if (!mapped) {
    throw PdfExcpt("CPdfContentStream::GetPlainText()", "Content stream is not mapped to Unicode");
  }
  for (const CPdfContentPiece& piece : pieces) {
    if (!piece.IsString()) continue;
    if (piece.mapped) {
      // A replacement may have brought in a U+0000: the string's text ends there.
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

}  // namespace pdf
