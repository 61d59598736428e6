// The tables a reader knows without the document: glyph names and their characters, the
// simple encodings by name, and the metrics of the standard 14 fonts. The three
// PdfFontTables_*.cpp files are written by scripts/make-font-tables; this header is not.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace pdf {

// A glyph name and the character it stands for.
struct CGlyphListEntry {
  const char* name;
  char16_t character;
};
// A glyph name that stands for a sequence of characters.
struct CGlyphSequenceEntry {
  const char* name;
  const char16_t* text;
};
// The Adobe Glyph List, sorted by the bytes of the names: its names of one character, and
// those of several.
std::span<const CGlyphListEntry> GlyphListTable();
std::span<const CGlyphSequenceEntry> GlyphSequenceTable();
// ZapfDingbats' own names (a1 ... a191), sorted the same way.
std::span<const CGlyphListEntry> DingbatsGlyphListTable();

// The glyph name of each code, null where the encoding leaves the code undefined.
using CEncodingTable = std::array<const char*, 256>;
enum class CNamedEncoding { kStandard, kWinAnsi, kMacRoman, kMacExpert, kSymbol, kZapfDingbats };
const CEncodingTable& EncodingTable(CNamedEncoding encoding);

// One standard font's glyphs, sorted by the bytes of their names, and their advance widths
// in thousandths of an em (same index).
struct CStandardFontMetrics {
  const char* name;
  std::span<const char* const> glyphs;
  std::span<const uint16_t> widths;
};
// Courier (4 styles), Helvetica (4), Times (4), Symbol, ZapfDingbats, in that order.
std::span<const CStandardFontMetrics> StandardFontMetricsTable();

}  // namespace pdf
