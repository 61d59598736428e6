// What a font in force on a page can write: the characters a replacement may use in it. New
// text with a character outside it goes into the fallback font instead (Helvetica with
// WinAnsiEncoding), so that what is saved is exactly what was asked for.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "pdf/hyperlinks/CMap.h"

namespace pdf {

class CFontRepertoire {
 public:
  // Every character of code page 1252 (a font a reader supplies or one embedded whole, with a
  // simple encoding; also the fallback font itself).
  static CFontRepertoire CodePage1252();
  // The characters the font's ToUnicode map has a code for; with `within`, only those of
  // them (a subset font's map may name glyphs the subset lacks).
  static CFontRepertoire OfMap(const CMap& map,
                               std::optional<std::u16string> within = std::nullopt);
  // Exactly `characters`: those a subset font without a map already shows on the page.
  static CFontRepertoire Exactly(std::u16string characters);

  bool CanWrite(char16_t unit) const;
  bool CanWrite(std::u16string_view text) const;
  // The distinct characters of `text` it cannot write, in the order they first occur (a
  // surrogate pair counts as one character, missing when either unit is).
  std::u16string Missing(std::u16string_view text) const;

 private:
  enum class Kind { kCodePage1252, kMap, kExactly };
  Kind kind_ = Kind::kCodePage1252;
  std::optional<CMap> map_;
  std::u16string characters_;
  bool within_ = false;  // a map's characters only where characters_ has them
};

// "U+4F8B U+1F600": characters named so that an 8-bit message can carry them; a surrogate
// pair is one character.
std::string NameCharacters(std::u16string_view characters);

// The units of the character at `at`: 2 for a surrogate pair, else 1.
std::size_t CharacterLength(std::u16string_view text, std::size_t at);
// Appends `character` (its one or two units) unless `characters` already holds it.
void AppendCharacterOnce(std::u16string& characters, std::u16string_view character);

}  // namespace pdf
