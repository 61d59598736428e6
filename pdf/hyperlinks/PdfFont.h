// One font resource as a reader uses it to lay out and read a page: how a string's bytes
// split into character codes, the text each code stands for, how far each code moves the
// pen, and which new text the font can write (with the codes and advances to write it).
// Made once per font dictionary per document and then only read, so helper threads share it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pdf {

class CPdfDictionary;
class CPdfDocument;

class CPdfFont {
 public:
  // Reads `font`, a font dictionary of `document` (references resolved through it). Never
  // throws for what a font holds: a damaged or unusual entry leaves that part unknown (no
  // text for its codes, no widths). Only reads the document, so helper threads may load
  // different fonts at once. `null` (no dictionary: a name the resources lack) gives the
  // font a reader supplies for an unknown name: one-byte codes, no text, no widths.
  static std::shared_ptr<const CPdfFont> Load(const CPdfDocument& document,
                                              const CPdfDictionary* font);
  // One of the standard 14 fonts, not embedded, with a simple encoding by name
  // ("WinAnsiEncoding", "MacRomanEncoding", "StandardEncoding"): the fallback font a
  // replacement writes with (Helvetica, WinAnsiEncoding), as a reader shows it. Null for a
  // name that is none of them.
  static std::shared_ptr<const CPdfFont> Standard(std::string_view baseFont,
                                                  std::string_view encoding);

  // The code that starts at byte `at` of a string's bytes (at < bytes.size()): its length in
  // bytes (1 for a simple font; for a Type0 font as its encoding CMap's code space ranges
  // give it, Identity-H/V two bytes; at least 1 and at most what is left) and its value.
  std::size_t NextCode(std::string_view bytes, std::size_t at, uint32_t& code) const;

  // The text a reader extracts for `code`, in UTF-16: the ToUnicode map's entry where it
  // has one; else, for a simple font, the glyph name its encoding gives the code (base
  // encoding, /Differences, the built-in encodings of the standard 14 fonts, StandardEncoding
  // for a non-symbolic font that names none, an embedded Type1 program's own encoding) read
  // through the glyph list (uniXXXX and uXXXX[XX] names, ligatures as their letters'
  // ligature characters, names joined by "_" as their parts' texts; in a Type3 font a name
  // no list knows is the code's own character, as readers take it); else nothing. Empty
  // means the code stands for no text (readers show nothing for it, and it parts words).
  // Borrowed: valid as long as the font.
  std::u16string_view Text(uint32_t code) const;

  // How far `code` moves the pen, in text space per unit of font size (glyph width / 1000;
  // a Type3 font's width through its /FontMatrix): /Widths from /FirstChar with
  // /MissingWidth, a CID font's /W and /DW (/W2 and /DW2 downward when it writes vertically),
  // the metrics of the standard 14 fonts for one not embedded that declares none. Nullopt
  // when a reader would take it from the font program alone, and for a CID font whose CMap
  // is a predefined one other than Identity (its CIDs are not known here).
  std::optional<double> Advance(uint32_t code) const;
  // A simple or Type3 font's tables, for reading a string code by code without a call per
  // code: code c's text is units [textStart[c], textStart[c + 1]) of `texts`, its advance
  // advances[c] (when `widths`). Null tables for a composite font. Borrowed as Text is.
  struct CSimpleCodes {
    const char16_t* texts = nullptr;
    const uint32_t* textStart = nullptr;
    const double* advances = nullptr;
    bool widths = false;
  };
  CSimpleCodes SimpleCodes() const;

  // Whether Advance knows every code (false: no widths at all).
  bool HasWidths() const;
  // Whether the dictionary itself declares the widths as earlier versions of this program
  // read them, kept for the layout breaks they found: a Type1, MMType1 or TrueType font with
  // /FirstChar and a /Widths of numbers only, or an Identity-H Type0 font whose descendant's
  // /W is well formed throughout (/DW, or 1000, for the rest).
  bool DeclaresWidths() const;
  // Vertical writing (WMode 1, Identity-V): the pen moves down, not right.
  bool IsVertical() const;
  // A subset (name tag "ABCDEF+") or a Type3 font: only the glyphs a document shows are sure
  // to be there.
  bool IsPartial() const;
  // Whether Writable depends on the codes shown: a partial font, or an embedded one whose own
  // encoding decides and cannot be read.
  bool WritesOnlyShown() const;

  // A character the font can write: the bytes of the code that shows it (what a reader maps
  // back to that character) and its advance as Advance gives it (nullopt when unknown).
  struct CWritable {
    std::u16string character;  // one character: one UTF-16 unit, or a surrogate pair
    std::string codeBytes;
    std::optional<double> advance;
  };
  // Every character the font can write. For a partial font only the codes in `shownCodes`
  // (the codes the document shows in it) count; for the others every code with text does
  // (a simple font a reader supplies, not embedded: every character of its encoding). Only
  // a code whose text is one character counts, and of a composite font only one whose
  // bytes split back into it. A character with several codes takes the first of
  // `shownCodes` that shows it, else the lowest, passing over codes the encoding gives the
  // character only besides its own (the bullet WinAnsiEncoding shows at the codes code page
  // 1252 leaves undefined). Characters in the order of their lowest code.
  std::vector<CWritable> Writable(const std::vector<uint32_t>& shownCodes) const;

 private:
  struct CData;
  explicit CPdfFont(std::shared_ptr<const CData> data);

  std::shared_ptr<const CData> data_;
};

// The standard 14 fonts (and their usual other names, Arial for Helvetica and so on): the
// advance of each glyph name in thousandths of an em, for the fallback font and for fonts
// that declare no widths. Nullopt for a name that is none of them or a glyph they lack.
std::optional<double> StandardFontAdvance(std::string_view baseFont, std::string_view glyphName);

}  // namespace pdf
