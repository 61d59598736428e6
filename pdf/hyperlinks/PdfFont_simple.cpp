// Simple fonts (Type1, TrueType and the like) and Type3 fonts: one byte per code, the
// code's glyph name from the encoding, its width from /Widths or the standard metrics.
#include <algorithm>
#include <cstring>

#include "pdf/document/PdfDocument.h"
#include "pdf/hyperlinks/DocumentObjects.h"
#include "pdf/hyperlinks/PdfFontData.h"
#include "pdf/hyperlinks/PdfFontTables.h"
#include "pdf/objects/PdfArray.h"
#include "pdf/objects/PdfDictionary.h"
#include "pdf/objects/PdfName.h"
#include "pdf/objects/PdfNumeric.h"

namespace pdf {
namespace {

constexpr int kSymbolicFlag = 4;  // bit 3 of a font descriptor's /Flags

void CopyTable(const std::array<const char*, 256>& table, CPdfFontGlyphNames& glyphs) {
  for (std::size_t code = 0; code < 256; ++code)
    glyphs[code] = table[code] != nullptr ? table[code] : "";
}

// A Type1 font program's own encoding, from its clear-text part: "StandardEncoding" or the
// "dup code /name put" entries of its /Encoding array. False when it has neither.
bool ReadType1Encoding(const std::vector<uint8_t>& program, CPdfFontGlyphNames& glyphs) {
  const std::string_view text(reinterpret_cast<const char*>(program.data()), program.size());
  const std::string_view clear = text.substr(0, text.find("eexec"));
  // The key itself, not a longer name that starts with it (/EncodingScheme).
  std::size_t at = clear.find("/Encoding");
  while (at != std::string_view::npos && at + 9 < clear.size() &&
         std::strchr(" \t\r\n\f", clear[at + 9]) == nullptr)
    at = clear.find("/Encoding", at + 9);
  if (at == std::string_view::npos) return false;
  at += 9;
  const auto skipSpace = [&] {
    while (at < clear.size() && std::strchr(" \t\r\n\f", clear[at]) != nullptr && clear[at] != 0)
      ++at;
  };
  skipSpace();
  if (clear.substr(at, 16) == "StandardEncoding") {
    CopyTable(EncodingTable(CNamedEncoding::kStandard), glyphs);
    return true;
  }
  bool found = false;
  // The entries end where the array is defined: at the first "def" after them.
  const std::size_t end = std::min(clear.size(), clear.find(" def", at));
  for (at = clear.find("dup ", at); at < end; at = clear.find("dup ", at)) {
    at += 4;
    skipSpace();
    int code = 0;
    bool digits = false;
    while (at < end && clear[at] >= '0' && clear[at] <= '9' && code < 1000) {
      code = code * 10 + (clear[at] - '0');
      digits = true;
      ++at;
    }
    skipSpace();
    if (!digits || at >= end || clear[at] != '/') continue;
    const std::size_t nameStart = ++at;
    while (at < end && std::strchr(" \t\r\n\f/[]{}()<>%", clear[at]) == nullptr)
      ++at;
    if (code < 256) {
      glyphs[static_cast<std::size_t>(code)] = std::string(clear.substr(nameStart, at - nameStart));
      found = true;
    }
  }
  return found;
}

}  // namespace

void CPdfFont::CData::LoadSimple(const CPdfDocument& document, const CPdfDictionary& font,
                                 bool type3) {
  kind = type3 ? CKind::kType3 : CKind::kSimple;
  const std::string baseFont = FontNameOf(document, font.Get("BaseFont"));
  const auto* descriptor = ResolveAs<CPdfDictionary>(document, font.Get("FontDescriptor"));
  IPdfObject* type1Program = descriptor ? descriptor->Get("FontFile") : nullptr;
  const bool embedded = descriptor != nullptr &&
                        (type1Program != nullptr || descriptor->Get("FontFile2") != nullptr ||
                         descriptor->Get("FontFile3") != nullptr);
  partial = type3 || IsSubsetFontName(baseFont);
  // A standard font the reader supplies has the metrics and encoding readers know it by.
  const std::string_view standard = type3 || embedded ? "" : StandardFontName(baseFont);
  const std::optional<int64_t> flags =
      descriptor ? FontInteger(document, descriptor->Get("Flags")) : std::nullopt;
  const bool symbolic =
      flags ? (*flags & kSymbolicFlag) != 0 : standard == "Symbol" || standard == "ZapfDingbats";

  // The base encoding: named, else the font's own (the standard fonts' built-in ones, a
  // Type1 program's), else StandardEncoding unless the font is symbolic.
  CPdfFontGlyphNames glyphs;
  IPdfObject* encoding = font.Get("Encoding");
  const auto* encodingDictionary = ResolveAs<CPdfDictionary>(document, encoding);
  const std::string encodingName =
      encodingDictionary ? FontNameOf(document, encodingDictionary->Get("BaseEncoding"))
                         : FontNameOf(document, encoding);
  const std::array<const char*, 256>* named = NamedEncodingGlyphs(encodingName);
  if (named != nullptr) {
    CopyTable(*named, glyphs);
  } else if (standard == "Symbol") {
    CopyTable(EncodingTable(CNamedEncoding::kSymbol), glyphs);
  } else if (standard == "ZapfDingbats") {
    CopyTable(EncodingTable(CNamedEncoding::kZapfDingbats), glyphs);
  } else if (!type3) {
    std::optional<std::vector<uint8_t>> program;
    if (type1Program != nullptr) program = FontStreamData(document, type1Program);
    const bool read = program && ReadType1Encoding(*program, glyphs);
    if (!read && !symbolic) CopyTable(EncodingTable(CNamedEncoding::kStandard), glyphs);
    encodingGuessed = embedded && !read;
  }
  // [code /name /name ... code /name ...]: each name is the glyph of the code after the
  // last; codes beyond one byte are passed over.
  if (encodingDictionary != nullptr) {
    if (const auto* differences =
            ResolveAs<CPdfArray>(document, encodingDictionary->Get("Differences"))) {
      int64_t code = -1;
      for (int i = 0; i < differences->GetCount(); ++i) {
        IPdfObject* item = differences->GetAt(i);
        if (const auto* number = ResolveAs<CPdfNumeric>(document, item)) {
          code = number->IsInteger() ? number->GetInt() : -1;
        } else if (const auto* name = ResolveAs<CPdfName>(document, item)) {
          if (code >= 0 && code < 256) glyphs[static_cast<std::size_t>(code)] = name->GetName();
          if (code >= 0) ++code;
        }
      }
    }
  }

  std::optional<CMap> map = LoadFontCMap(document, font.Get("ToUnicode"));
  SetSimpleTexts(glyphs, map ? &*map : nullptr, StandardFontName(baseFont) == "ZapfDingbats");
  if (named == &EncodingTable(CNamedEncoding::kWinAnsi)) MarkWinAnsiBullets(glyphs);

  // Widths in glyph space, a thousandth of text space unless a Type3 font's matrix says
  // otherwise.
  double scale = 0.001;
  if (type3) {
    const auto* matrix = ResolveAs<CPdfArray>(document, font.Get("FontMatrix"));
    const std::optional<double> a =
        matrix && matrix->GetCount() == 6 ? FontNumber(document, matrix->GetAt(0)) : std::nullopt;
    if (a) scale = *a;
  }
  const double missing =
      descriptor ? FontNumber(document, descriptor->Get("MissingWidth")).value_or(0) : 0;
  if (const auto* widths = ResolveAs<CPdfArray>(document, font.Get("Widths"))) {
    hasWidths = true;
    advances.fill(missing * scale);
    const int64_t firstChar = FontInteger(document, font.Get("FirstChar")).value_or(0);
    for (int i = 0; i < widths->GetCount() && firstChar + i < 256; ++i) {
      if (firstChar + i < 0) continue;
      advances[static_cast<std::size_t>(firstChar + i)] =
          FontNumber(document, widths->GetAt(i)).value_or(missing) * scale;
    }
  } else if (!standard.empty()) {
    hasWidths = true;
    for (std::size_t code = 0; code < 256; ++code)
      advances[code] = StandardFontAdvance(standard, glyphs[code]).value_or(missing) * scale;
  }
}

}  // namespace pdf
