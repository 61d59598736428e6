// The standard 14 fonts: their names, the other names documents give them, their metrics,
// and the font a replacement writes with.
#include <algorithm>
#include <cctype>

#include "pdf/hyperlinks/PdfFontData.h"
#include "pdf/hyperlinks/PdfFontTables.h"

namespace pdf {
namespace {

// The family a base font name's first part names: Helvetica, Times, Courier, Symbol,
// ZapfDingbats, or empty.
std::string_view FamilyOf(std::string_view family) {
  // Matched exactly and with case, against the part of the name before the comma or hyphen.
  // "Times-Roman" keeps its hyphen because a comma is looked for first: "Times-Roman,Bold" arrives
  // here as "Times-Roman".
  static constexpr std::pair<std::string_view, std::string_view> kFamilies[] = {
      {"Helvetica", "Helvetica"},     {"Arial", "Helvetica"},
      {"ArialMT", "Helvetica"},       {"Times", "Times"},
      {"TimesNewRoman", "Times"},     {"TimesNewRomanPS", "Times"},
      {"TimesNewRomanPSMT", "Times"}, {"Times-Roman", "Times"},
      {"Courier", "Courier"},         {"CourierNew", "Courier"},
      {"CourierNewPS", "Courier"},    {"CourierNewPSMT", "Courier"},
      {"Symbol", "Symbol"},           {"ZapfDingbats", "ZapfDingbats"},
  };
  for (const auto& [name, canonical] : kFamilies)
    if (name == family) return canonical;
  return {};
}

// Bold and italic from a style ("Bold", "BoldItalicMT", "Roman", "Regular", ...); false for a
// style that is none of these (a narrow or black face has other metrics).
bool ReadStyle(std::string style, bool& bold, bool& italic) {
  // At most one suffix goes, so the longest is tried first: with "MT" ahead of "PSMT", "BoldPSMT"
  // would be left as "BoldPS" and rejected below.
  for (const std::string_view suffix : {"PSMT", "MT", "PS"}) {
    if (style.size() >= suffix.size() &&
        style.compare(style.size() - suffix.size(), suffix.size(), suffix) == 0) {
      style.erase(style.size() - suffix.size());
      break;
    }
  }
  bold = false;
  italic = false;
  // Takes one known word at a time off the front until nothing is left: "BoldItalic" sets bold,
  // then italic. An empty style passes as regular. `rest` views `style`, which must not change
  // from here on.
  for (std::string_view rest = style; !rest.empty();) {
    bool matched = false;
    for (const std::string_view word :
         {"Bold", "Italic", "Oblique", "Roman", "Regular", "Normal", "Book", "Medium", ",", "-"}) {
      if (rest.substr(0, word.size()) != word) continue;
      bold = bold || word == "Bold";
      italic = italic || word == "Italic" || word == "Oblique";
      rest.remove_prefix(word.size());
      matched = true;
      break;
    }
    // The flags may already be set here ("BoldNarrow" has read "Bold"), so they mean something
    // only when the result is true.
    if (!matched) return false;
  }
  return true;
}

const CStandardFontMetrics* MetricsOf(std::string_view standardName) {
  for (const CStandardFontMetrics& metrics : StandardFontMetricsTable())
    if (standardName == metrics.name) return &metrics;
  return nullptr;
}

}  // namespace

// The result views the name held in the metrics table, not the local strings built here, so it
// stays valid after the return.
std::string_view StandardFontName(std::string_view baseFont) {
  std::string name;
  // A subset tag and spaces ("Times New Roman,Bold") say nothing of the face.
  if (IsSubsetFontName(baseFont)) baseFont.remove_prefix(7);
  for (const char c : baseFont)
    if (c != ' ') name.push_back(c);
  // A name that is already standard ends here, so passing this function's own result back in
  // returns it unchanged.
  for (const CStandardFontMetrics& metrics : StandardFontMetricsTable())
    if (name == metrics.name) return metrics.name;
  // The comma wins over the hyphen; with neither, the whole name is the family and no style is
  // read. "TimesNewRomanPS-BoldMT" splits into "TimesNewRomanPS" and "BoldMT", which gives
  // Times-Bold.
  std::size_t split = name.find(',');
  if (split == std::string::npos) split = name.find('-');
  const std::string_view family = FamilyOf(std::string_view(name).substr(0, split));
  if (family.empty()) return {};
  bool bold = false;
  bool italic = false;
  if (split != std::string::npos && !ReadStyle(name.substr(split + 1), bold, italic)) return {};
  std::string standard(family);
  // Times has a suffix even when upright, and slants as Italic where Helvetica and Courier use
  // Oblique. Symbol and ZapfDingbats have one face, so a style that was read is dropped.
  if (family == "Times") {
    standard += bold && italic ? "-BoldItalic" : bold ? "-Bold" : italic ? "-Italic" : "-Roman";
  } else if (family == "Helvetica" || family == "Courier") {
    standard += bold && italic ? "-BoldOblique" : bold ? "-Bold" : italic ? "-Oblique" : "";
  }
  const CStandardFontMetrics* metrics = MetricsOf(standard);
  return metrics ? std::string_view(metrics->name) : std::string_view();
}

// The advance is in thousandths of an em, which callers scale themselves. Nullopt means either
// that the font is not a standard one or that it lacks the glyph.
std::optional<double> StandardFontAdvance(std::string_view baseFont, std::string_view glyphName) {
  const CStandardFontMetrics* metrics = MetricsOf(StandardFontName(baseFont));
  if (metrics == nullptr) return std::nullopt;
  // The binary search relies on the table's byte order of names, which is also how string_view
  // compares.
  auto found = std::lower_bound(
      metrics->glyphs.begin(), metrics->glyphs.end(), glyphName,
      [](const char* glyph, std::string_view key) { return std::string_view(glyph) < key; });
  if (found == metrics->glyphs.end() || std::string_view(*found) != glyphName) return std::nullopt;
  return metrics->widths[static_cast<std::size_t>(found - metrics->glyphs.begin())];
}

void CPdfFont::CData::LoadStandard(std::string_view standardName,
                                   const CPdfFontGlyphNames& glyphs) {
  kind = CKind::kSimple;
  hasWidths = true;
  // Null because no ToUnicode map exists here: the texts come from the glyph names alone.
  SetSimpleTexts(glyphs, nullptr, standardName == "ZapfDingbats");
  // A code whose glyph the font lacks shows the undefined glyph, which moves the pen not at all.
  for (std::size_t code = 0; code < 256; ++code)
    advances[code] = StandardFontAdvance(standardName, glyphs[code]).value_or(0) / 1000;
}

std::shared_ptr<const CPdfFont> CPdfFont::Standard(std::string_view baseFont,
                                                   std::string_view encoding) {
  const std::string_view standardName = StandardFontName(baseFont);
  if (standardName.empty()) return nullptr;
  const std::array<const char*, 256>* table = nullptr;
  // MacExpertEncoding is refused below like an unknown name, although NamedEncodingGlyphs has a
  // table for it.
  if (encoding == "WinAnsiEncoding" || encoding == "MacRomanEncoding" ||
      encoding == "StandardEncoding") {
    table = NamedEncodingGlyphs(encoding);
  } else if (!encoding.empty()) {
    return nullptr;
  } else {
    // With no encoding named, the font's built-in one applies.
    table = &EncodingTable(standardName == "Symbol"         ? CNamedEncoding::kSymbol
                           : standardName == "ZapfDingbats" ? CNamedEncoding::kZapfDingbats
                                                            : CNamedEncoding::kStandard);
  }
  CPdfFontGlyphNames glyphs;
  // Undefined codes are null in the table and must be skipped, since a std::string cannot be
  // assigned from a null pointer; their names stay empty.
  for (std::size_t code = 0; code < 256; ++code)
    if ((*table)[code] != nullptr) glyphs[code] = (*table)[code];
  auto data = std::make_shared<CData>();
  data->LoadStandard(standardName, glyphs);
  if (encoding == "WinAnsiEncoding") data->MarkWinAnsiBullets(glyphs);
  return std::shared_ptr<const CPdfFont>(new CPdfFont(std::move(data)));
}

}  // namespace pdf
