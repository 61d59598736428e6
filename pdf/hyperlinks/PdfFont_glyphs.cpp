// Glyph names as readers read them: the glyph list, the uni and u names, and the encodings
// that give a simple font's codes their names.
#include <algorithm>
#include <cstring>

#include "pdf/hyperlinks/PdfFontData.h"
#include "pdf/hyperlinks/PdfFontTables.h"

namespace pdf {
namespace {

template <typename Entry>
const Entry* FindGlyph(std::span<const Entry> table, std::string_view name) {
  auto found = std::lower_bound(
      table.begin(), table.end(), name,
      [](const Entry& entry, std::string_view key) { return std::string_view(entry.name) < key; });
  return found != table.end() && std::string_view(found->name) == name ? &*found : nullptr;
}

// The value of `digits` hexadecimal digits (either case), or nullopt.
std::optional<uint32_t> HexValue(std::string_view digits) {
  uint32_t value = 0;
  for (const char c : digits) {
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (digit < 0) return std::nullopt;
    value = value << 4 | static_cast<uint32_t>(digit);
  }
  return value;
}

bool IsSurrogate(uint32_t value) {
  return value >= 0xD800 && value <= 0xDFFF;
}

void AppendCodePoint(std::u16string& out, uint32_t value) {
  if (value < 0x10000) {
    out.push_back(static_cast<char16_t>(value));
  } else {
    value -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (value >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (value & 0x3FF)));
  }
}

// One component of a glyph name; false when it stands for nothing.
bool AppendComponent(std::u16string& out, std::string_view name, bool dingbats) {
  if (dingbats) {
    if (const CGlyphListEntry* entry = FindGlyph(DingbatsGlyphListTable(), name)) {
      out.push_back(entry->character);
      return true;
    }
  }
  if (const CGlyphListEntry* entry = FindGlyph(GlyphListTable(), name)) {
    out.push_back(entry->character);
    return true;
  }
  if (const CGlyphSequenceEntry* entry = FindGlyph(GlyphSequenceTable(), name)) {
    out += entry->text;
    return true;
  }
  // uni and groups of four digits, each a character outside the surrogates.
  if (name.size() >= 7 && name.substr(0, 3) == "uni" && (name.size() - 3) % 4 == 0) {
    std::u16string characters;
    for (std::size_t at = 3; at < name.size(); at += 4) {
      const std::optional<uint32_t> value = HexValue(name.substr(at, 4));
      if (!value || IsSurrogate(*value)) return false;
      characters.push_back(static_cast<char16_t>(*value));
    }
    out += characters;
    return true;
  }
  // u and four to six digits, one character of any plane.
  if (name.size() >= 5 && name.size() <= 7 && name[0] == 'u') {
    const std::optional<uint32_t> value = HexValue(name.substr(1));
    if (!value || IsSurrogate(*value) || *value > 0x10FFFF) return false;
    AppendCodePoint(out, *value);
    return true;
  }
  return false;
}

}  // namespace

std::u16string GlyphNameText(std::string_view name, bool dingbats) {
  name = name.substr(0, name.find('.'));
  std::u16string text;
  while (!name.empty()) {
    const std::size_t end = std::min(name.find('_'), name.size());
    AppendComponent(text, name.substr(0, end), dingbats);
    name.remove_prefix(std::min(end + 1, name.size()));
  }
  return text;
}

const std::array<const char*, 256>* NamedEncodingGlyphs(std::string_view name) {
  if (name == "StandardEncoding") return &EncodingTable(CNamedEncoding::kStandard);
  if (name == "WinAnsiEncoding") return &EncodingTable(CNamedEncoding::kWinAnsi);
  if (name == "MacRomanEncoding") return &EncodingTable(CNamedEncoding::kMacRoman);
  if (name == "MacExpertEncoding") return &EncodingTable(CNamedEncoding::kMacExpert);
  return nullptr;
}

}  // namespace pdf
