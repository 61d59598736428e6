// Conversion between character codes and UTF-16 text, and the plain text of a page.
#include "pdf/hyperlinks/PdfContentStream.h"

#include <string>
#include <unordered_map>

#include "pdf/hyperlinks/Cp1252.h"
#include "pdf/hyperlinks/HyperlinkText.h"
#include "pdf/hyperlinks/StringBytes.h"
#include "pdf/objects/PdfExcpt.h"

namespace pdf {
namespace {

// Finds the map of each font of one page: the first map in the table with that page and font
// name. Caches the answer per font so a page of many strings looks through the table once per
// font.
class CMapFinder {
 public:
  CMapFinder(const std::vector<CMap>& charMaps, int32_t page) : charMaps(charMaps), page(page) {}

  const CMap* Find(const CPdfName& font) {
    auto cached = byFont.find(font.GetName());
    if (cached != byFont.end()) return cached->second;
    const CMap* found = nullptr;
    for (const CMap& map : charMaps) {
      if (map.GetPage() == page && map.GetFontName().Equals(font)) {
        found = &map;
        break;
      }
    }
    byFont.emplace(font.GetName(), found);
    return found;
  }

 private:
  const std::vector<CMap>& charMaps;
  int32_t page;
  std::unordered_map<std::string, const CMap*> byFont;
};

void AppendUnit(std::string& out, uint16_t unit) {
  out.push_back(static_cast<char>(unit & 0xFF));
  out.push_back(static_cast<char>(unit >> 8));
}

// Appends a destination's UTF-16BE units up to its first U+0000 (an odd last byte is ignored).
void AppendDestination(std::string& out, const CPdfString& destination) {
  const uint8_t* d = destination.GetData();
  int n = destination.GetLength();
  for (int i = 0; i + 1 < n; i += 2) {
    uint16_t unit = static_cast<uint16_t>(d[i] << 8 | d[i + 1]);
    if (unit == 0) break;
    AppendUnit(out, unit);
  }
}

const CPdfString& LookupOrThrow(const CMap& map, uint16_t code) {
  const CPdfString* destination = map.Lookup(code);
  if (destination == nullptr) {
    throw PdfExcpt("CPdfContentStream::MapCharacterCodes()", "Character code cannot be resolved");
  }
  return *destination;
}

}  // namespace

void CPdfContentStream::MapCharacterCodes(const std::vector<CMap>& charMaps) {
  CMapFinder finder(charMaps, page);
  for (CPdfContentPiece& piece : pieces) {
    if (!piece.IsString()) continue;
    const CMap* map = finder.Find(piece.font);
    piece.string->Decode();
    if (map == nullptr) {
      piece.mapped = false;
      continue;
    }
    const uint8_t* codes = piece.string->GetData();
    int n = piece.string->GetLength();
    std::string text;
    text.reserve(static_cast<std::size_t>(n) * 2);
    if (map->GetCodeWidth() == 1) {
      for (int i = 0; i < n; ++i)
        AppendDestination(text, LookupOrThrow(*map, codes[i]));
    } else {
      // Two-byte codes are read high byte first, as fonts number their glyphs; the other
      // order is only a fallback for a code the map lacks. (Trying the low byte first would
      // turn the space 00 01 of a typical two-byte font into whatever code 01 00 stands for,
      // and a rewritten page would then carry that glyph instead.) An odd last byte is
      // ignored.
      for (int i = 0; i + 1 < n; i += 2) {
        const CPdfString* destination =
            map->Lookup(static_cast<uint16_t>(codes[i] << 8 | codes[i + 1]));
        if (destination == nullptr) {
          destination = &LookupOrThrow(*map, static_cast<uint16_t>(codes[i] | codes[i + 1] << 8));
        }
        AppendDestination(text, *destination);
      }
    }
    SetStringBytes(*piece.string, text);
    piece.mapped = true;
  }
  mapped = true;
}

void CPdfContentStream::MapUnicodeChars(const std::vector<CMap>& charMaps) {
  CMapFinder finder(charMaps, page);
  for (CPdfContentPiece& piece : pieces) {
    if (!piece.IsString()) continue;
    const CMap* map = finder.Find(piece.font);
    if (map == nullptr) continue;
    piece.string->Decode();
    const uint8_t* units = piece.string->GetData();
    int n = piece.string->GetLength();
    uint16_t whitespace = map->FindWhitespaceCode();
    std::string codes;
    codes.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i + 1 < n; i += 2) {
      uint8_t low = units[i];
      uint8_t high = units[i + 1];
      if (low == 0 && high == 0) continue;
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
    SetStringBytes(*piece.string, codes);
  }
  mapped = false;
}

void CPdfContentStream::GetPlainText(std::u16string& text) const {
  if (!mapped) {
    throw PdfExcpt("CPdfContentStream::GetPlainText()", "Content stream is not mapped to Unicode");
  }
  for (const CPdfContentPiece& piece : pieces) {
    if (!piece.IsString()) continue;
    const uint8_t* d = piece.string->GetData();
    int n = piece.string->GetLength();
    if (piece.mapped) {
      for (int i = 0; i + 1 < n; i += 2) {
        char16_t unit = static_cast<char16_t>(d[i] | d[i + 1] << 8);
        if (unit == 0) break;
        text.push_back(unit);
      }
    } else {
      for (int i = 0; i < n && d[i] != 0; ++i)
        text.push_back(WidenCp1252(d[i]));
    }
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
