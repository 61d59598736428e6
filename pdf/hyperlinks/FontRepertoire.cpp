#include "pdf/hyperlinks/FontRepertoire.h"

#include <cstdio>

#include "pdf/hyperlinks/Cp1252.h"

namespace pdf {

CFontRepertoire CFontRepertoire::CodePage1252() {
  return CFontRepertoire();
}

CFontRepertoire CFontRepertoire::OfMap(const CMap& map, std::optional<std::u16string> within) {
  CFontRepertoire repertoire;
  repertoire.kind_ = Kind::kMap;
  repertoire.map_ = map;
  repertoire.within_ = within.has_value();
  if (within) repertoire.characters_ = std::move(*within);
  return repertoire;
}

CFontRepertoire CFontRepertoire::Exactly(std::u16string characters) {
  CFontRepertoire repertoire;
  repertoire.kind_ = Kind::kExactly;
  repertoire.characters_ = std::move(characters);
  return repertoire;
}

bool CFontRepertoire::CanWrite(char16_t unit) const {
  switch (kind_) {
    case Kind::kCodePage1252: {
      // The printable characters: the five bytes the code page leaves undefined and the
      // control characters have no glyph.
      const std::optional<unsigned char> byte = NarrowCp1252(unit);
      return byte && *byte >= 0x20 && *byte != 0x7F && *byte != 0x81 && *byte != 0x8D &&
             *byte != 0x8F && *byte != 0x90 && *byte != 0x9D;
    }
    case Kind::kMap:
      if (within_ && characters_.find(unit) == std::u16string::npos) return false;
      // As MapUnicodeChars encodes a unit: its UTF-16BE form first, then the other order.
      return map_->ReverseLookup(static_cast<uint8_t>(unit >> 8), static_cast<uint8_t>(unit)) !=
                 0 ||
             map_->ReverseLookup(static_cast<uint8_t>(unit), static_cast<uint8_t>(unit >> 8)) != 0;
    case Kind::kExactly:
      return characters_.find(unit) != std::u16string::npos;
  }
  return false;
}

bool CFontRepertoire::CanWrite(std::u16string_view text) const {
  for (const char16_t unit : text)
    if (!CanWrite(unit)) return false;
  return true;
}

std::u16string CFontRepertoire::Missing(std::u16string_view text) const {
  std::u16string missing;
  for (const char16_t unit : text)
    if (!CanWrite(unit) && missing.find(unit) == std::u16string::npos) missing.push_back(unit);
  return missing;
}

std::string NameCharacters(std::u16string_view characters) {
  std::string out;
  for (const char16_t unit : characters) {
    char name[12];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(unit));
    out += (out.empty() ? "" : " ") + std::string(name);
  }
  return out;
}

}  // namespace pdf
