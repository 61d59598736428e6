/*
 * Answers whether text can be written in a font, from one of three sources: code page 1252, a
 * ToUnicode map or a fixed list of characters. The factories choose the source, and the
 * single-unit CanWrite is the one place that tells them apart; the text forms build on it. The
 * free functions step through UTF-16 by whole characters, so that a surrogate pair is reported and
 * named as one.
 */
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
  // Kept apart from the characters because an empty `within` still restricts, leaving nothing
  // writable, whereas nullopt sets no limit.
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
    // ReverseLookup matches destinations of exactly two bytes, so an entry for a longer text, such
    // as a ligature's two letters, makes neither letter writable. Its 0 means not found.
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
  // Units are judged singly, so both halves of a surrogate pair must pass. Empty text can be
  // written in any font.
  for (const char16_t unit : text)
    if (!CanWrite(unit)) return false;
  return true;
}

std::u16string CFontRepertoire::Missing(std::u16string_view text) const {
  std::u16string missing;
  for (std::size_t at = 0; at < text.size();) {
    const std::u16string_view character = text.substr(at, CharacterLength(text, at));
    at += character.size();
    if (!CanWrite(character)) AppendCharacterOnce(missing, character);
  }
  return missing;
}

std::string NameCharacters(std::u16string_view characters) {
  std::string out;
  for (std::size_t at = 0; at < characters.size();) {
    const std::size_t length = CharacterLength(characters, at);
    char32_t code = characters[at];
    // D83D DE00 gives 10000 + (3D << 10) + 200 = 1F600. An unpaired surrogate keeps its own value.
    if (length == 2) code = 0x10000 + ((code - 0xD800) << 10) + (characters[at + 1] - 0xDC00);
    at += length;
    // The longest name, U+10FFFF, takes 9 bytes with its terminator.
    char name[12];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(code));
    out += (out.empty() ? "" : " ") + std::string(name);
  }
  return out;
}

std::size_t CharacterLength(std::u16string_view text, std::size_t at) {
  // `at` must lie inside the text. The size check comes before the next unit is read, so a high
  // surrogate at the end counts as one character.
  const bool pair = text[at] >= 0xD800 && text[at] <= 0xDBFF && at + 1 < text.size() &&
                    text[at + 1] >= 0xDC00 && text[at + 1] <= 0xDFFF;
  return pair ? 2 : 1;
}

void AppendCharacterOnce(std::u16string& characters, std::u16string_view character) {
  // Compares at character starts only, so a lone low surrogate does not match the second half of a
  // stored pair.
  for (std::size_t at = 0; at < characters.size();) {
    const std::size_t length = CharacterLength(characters, at);
    if (characters.substr(at, length) == character) return;
    at += length;
  }
  characters += character;
}

}  // namespace pdf
