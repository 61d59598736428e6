// What a loaded CPdfFont holds, shared by the PdfFont_*.cpp files that fill and read it.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pdf/hyperlinks/CMap.h"
#include "pdf/hyperlinks/PdfFont.h"
#include "pdf/hyperlinks/PdfFontCodeSpace.h"

namespace pdf {

class CPdfStream;
class IPdfObject;

// A glyph name per code of a simple font; empty for none.
using CPdfFontGlyphNames = std::array<std::string, 256>;

// The CIDs from `first` to `last` of a composite font advance by `advance`.
struct CPdfFontWidthRun {
  uint32_t first = 0;
  uint32_t last = 0;
  double advance = 0;
};

struct CPdfFont::CData {
  enum class CKind { kUnknown, kSimple, kType3, kComposite };

  CKind kind = CKind::kUnknown;
  bool partial = false;
  // An embedded font whose own encoding decides and cannot be read here: its text is
  // StandardEncoding's guess, so only the codes the document shows are sure to write right.
  bool encodingGuessed = false;
  bool vertical = false;
  bool declaresWidths = false;  // as EarlierVersionsHadWidths gives it
  bool hasWidths = false;

  // A simple or Type3 font: each code's text (units textStart[c] up to textStart[c + 1] of
  // texts) and advance. `secondary`: codes whose character the encoding gives another code
  // too, as its own (the bullet WinAnsiEncoding shows at the codes code page 1252 leaves
  // undefined); a replacement writes the other one.
  std::u16string texts;
  std::array<uint32_t, 257> textStart{};
  std::array<double, 256> advances{};
  std::bitset<256> secondary;

  // A composite font: its code space, its ToUnicode map, and how codes become CIDs (the
  // code itself, the ranges of an embedded CMap, or unknown: a predefined CMap other than
  // Identity) and CIDs widths.
  enum class CCids { kIdentity, kRanges, kUnknown };
  CPdfFontCodeSpace codeSpace;
  std::optional<CMap> toUnicode;
  CCids cids = CCids::kUnknown;
  bool identityBeyondRanges = false;        // the embedded CMap uses Identity-H or -V
  std::vector<CMap::CCidRange> ranges;      // ascending by low code
  std::vector<CPdfFontWidthRun> widthRuns;  // ascending, apart
  double defaultAdvance = 1;

  // Loading, one kind each (PdfFont_simple.cpp, PdfFont_composite.cpp).
  void LoadSimple(const CPdfDocument& document, const CPdfDictionary& font, bool type3);
  void LoadComposite(const CPdfDocument& document, const CPdfDictionary& font);
  // The standard 14 font `standardName` (as StandardFontName gives it), not embedded, with
  // the glyph names of its encoding.
  void LoadStandard(std::string_view standardName, const CPdfFontGlyphNames& glyphs);

  // Each code's text from `glyphs` through the glyph list, where `toUnicode` (may be null)
  // has no entry for it. In a Type3 font a glyph name the list does not know reads as the
  // code's own character (its byte in Latin-1), as readers read it.
  void SetSimpleTexts(const CPdfFontGlyphNames& glyphs, const CMap* toUnicode, bool dingbats);
  // Marks as secondary the codes code page 1252 leaves undefined that show WinAnsiEncoding's
  // bullet.
  void MarkWinAnsiBullets(const CPdfFontGlyphNames& glyphs);
  std::optional<uint32_t> Cid(uint32_t code) const;
  std::optional<double> CompositeAdvance(uint32_t code) const;
};

// The name of the standard 14 font `baseFont` stands for ("Arial,Bold" is Helvetica-Bold),
// empty for none.
std::string_view StandardFontName(std::string_view baseFont);
// The glyph names of a named encoding, or null for a name that is none.
const std::array<const char*, 256>* NamedEncodingGlyphs(std::string_view name);
// The text a glyph name stands for: the glyph list's (ZapfDingbats' own names first where
// `dingbats`), uniXXXX[XXXX...] and uXXXX[XX] names, components joined by "_" read one by one
// and a suffix after "." left out. Empty for a name that stands for none.
std::u16string GlyphNameText(std::string_view name, bool dingbats);
// Whether earlier versions of this program laid `font` out with widths of its own: a Type1,
// MMType1 or TrueType font with a /FirstChar and a /Widths of numbers only, or an
// Identity-H Type0 font with a descendant whose /W is well formed throughout.
bool EarlierVersionsHadWidths(const CPdfDocument& document, const CPdfDictionary& font);
// Whether `name` (a /BaseFont) has the tag of a subset, six capitals and "+".
bool IsSubsetFontName(std::string_view name);

// A font entry's number (nullopt for none, or one too large to hold), the same as a whole
// number within 32 bits, and its name (empty for none); references resolved.
std::optional<double> FontNumber(const CPdfDocument& document, IPdfObject* object);
std::optional<int64_t> FontInteger(const CPdfDocument& document, IPdfObject* object);
std::string FontNameOf(const CPdfDocument& document, IPdfObject* object);

// The decoded data of a font's stream (a ToUnicode map, an embedded CMap or font program);
// nullopt when it is none or does not decode.
std::optional<std::vector<uint8_t>> FontStreamData(const CPdfDocument& document,
                                                   IPdfObject* object);
// A map read from a stream, or nullopt; what a damaged map holds before the damage stays.
std::optional<CMap> LoadFontCMap(const CPdfDocument& document, IPdfObject* object);

}  // namespace pdf
