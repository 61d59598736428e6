/*
 * Builds a table of glyph widths from a font dictionary and adds them up for strings of codes. Of
 * fills one of two stores: an array of 256 widths for simple fonts, or sorted ranges for Type0
 * fonts. Width picks the store by whether the array is empty, and Run cuts a string into codes of
 * one or two bytes and sums their widths. A font whose widths cannot be read in full gives no
 * table, so a caller gets no partly filled one.
 */
#include "pdf/hyperlinks/FontWidths.h"

#include <algorithm>

#include "pdf/document/PdfDocument.h"
#include "pdf/hyperlinks/DocumentObjects.h"
#include "pdf/objects/PdfArray.h"
#include "pdf/objects/PdfDictionary.h"
#include "pdf/objects/PdfName.h"
#include "pdf/objects/PdfNumeric.h"

namespace pdf {
namespace {

std::optional<double> NumberOf(const CPdfDocument& document, IPdfObject* object) {
  const auto* number = ResolveAs<CPdfNumeric>(document, object);
  if (number == nullptr) return std::nullopt;
  return number->GetValue();
}

std::string NameOf(const CPdfDocument& document, IPdfObject* object) {
  // An absent or mistyped entry becomes an empty string, which equals none of the names compared
  // below.
  const auto* name = ResolveAs<CPdfName>(document, object);
  return name ? name->GetName() : std::string();
}

// A code as the widths number it: at most 16 bits, none below 0.
std::optional<uint32_t> CodeOf(std::optional<double> value) {
  // Written as a negated range test so that NaN is refused too. A fraction is cut off: 65.7 gives
  // 65.
  if (!value || !(*value >= 0 && *value <= 0xFFFF)) return std::nullopt;
  return static_cast<uint32_t>(*value);
}

}  // namespace

std::optional<CFontWidths> CFontWidths::Of(const CPdfDocument& document,
                                           const CPdfDictionary& font) {
  CFontWidths widths;
  const std::string subtype = NameOf(document, font.Get("Subtype"));
  if (subtype == "Type0") {
    const std::string encoding = NameOf(document, font.Get("Encoding"));
    // Under Identity-H the two bytes of a code are the CID itself, which is what /W is indexed by;
    // another encoding would need its own mapping first.
    if (encoding != "Identity-H") return std::nullopt;
    const auto* descendants = ResolveAs<CPdfArray>(document, font.Get("DescendantFonts"));
    const auto* cidFont = descendants && descendants->GetCount() > 0
                              ? ResolveAs<CPdfDictionary>(document, descendants->GetAt(0))
                              : nullptr;
    if (cidFont == nullptr) return std::nullopt;
    widths.codeBytes = 2;
    widths.missingWidth = NumberOf(document, cidFont->Get("DW")).value_or(1000);
    // [c [w1 w2 ...]] gives codes from c on one width each, [c1 c2 w] one width to all.
    if (const auto* w = ResolveAs<CPdfArray>(document, cidFont->Get("W"))) {
      // Each step consumes two or three elements. [10 [500 600] 20 25 700] gives 10 the width 500,
      // 11 the width 600, and 20 to 25 the width 700. A single element left at the end is ignored.
      for (int i = 0; i + 1 < w->GetCount();) {
        const std::optional<uint32_t> first = CodeOf(NumberOf(document, w->GetAt(i)));
        if (!first) return std::nullopt;
        if (const auto* each = ResolveAs<CPdfArray>(document, w->GetAt(i + 1))) {
          for (int k = 0; k < each->GetCount(); ++k) {
            const std::optional<double> width = NumberOf(document, each->GetAt(k));
            if (!width) return std::nullopt;
            widths.ranges.push_back({*first + k, *first + k, *width});
          }
          i += 2;
          continue;
        }
        if (i + 2 >= w->GetCount()) return std::nullopt;
        const std::optional<uint32_t> last = CodeOf(NumberOf(document, w->GetAt(i + 1)));
        const std::optional<double> width = NumberOf(document, w->GetAt(i + 2));
        // A reversed range is refused, as Width relies on first not exceeding last.
        if (!last || !width || *last < *first) return std::nullopt;
        widths.ranges.push_back({*first, *last, *width});
        i += 3;
      }
    }
  } else if (subtype == "Type1" || subtype == "TrueType" || subtype == "MMType1") {
    const auto* w = ResolveAs<CPdfArray>(document, font.Get("Widths"));
    const std::optional<uint32_t> firstChar = CodeOf(NumberOf(document, font.Get("FirstChar")));
    if (w == nullptr || !firstChar) return std::nullopt;
    if (const auto* descriptor = ResolveAs<CPdfDictionary>(document, font.Get("FontDescriptor")))
      widths.missingWidth = NumberOf(document, descriptor->Get("MissingWidth")).value_or(0);
    // Filled before /Widths is read, so codes it does not cover keep the missing width. With
    // FirstChar 32 and [250 333], only 32 and 33 are changed.
    widths.byCode.assign(256, widths.missingWidth);
    for (int k = 0; k < w->GetCount(); ++k) {
      const std::optional<double> width = NumberOf(document, w->GetAt(k));
      if (!width) return std::nullopt;
      // Entries past code 255 are dropped, though they must still be numbers.
      if (*firstChar + k < 256) widths.byCode[*firstChar + k] = *width;
    }
  } else {
    return std::nullopt;
  }
  // Width's binary search needs this order. Being stable, it keeps ranges with the same start in
  // array order, and the search then lands on the later one.
  std::stable_sort(widths.ranges.begin(), widths.ranges.end(),
                   [](const CRange& a, const CRange& b) { return a.first < b.first; });
  return widths;
}

double CFontWidths::Width(uint32_t code) const {
  if (!byCode.empty()) return code < byCode.size() ? byCode[code] : missingWidth;
  // The last range that starts at or before the code.
  auto after = std::upper_bound(ranges.begin(), ranges.end(), code,
                                [](uint32_t c, const CRange& range) { return c < range.first; });
  if (after == ranges.begin()) return missingWidth;
  const CRange& range = *(after - 1);
  // With ranges 11-11 and 20-25, code 22 finds the second and lies in it; code 15 finds the first,
  // is past its end and gets the missing width.
  return code <= range.last ? range.width : missingWidth;
}

CPdfContentStream::CGlyphRun CFontWidths::Run(std::string_view codes) const {
  CPdfContentStream::CGlyphRun run;
  if (codeBytes == 1) {
    for (const char c : codes) {
      // The cast keeps bytes from 80 up from turning negative where char is signed, and so into
      // huge codes.
      run.width += Width(static_cast<unsigned char>(c));
      ++run.glyphs;
      // Counted only for one-byte codes, since PDF word spacing applies to the single-byte code 32
      // and not to a two-byte one.
      run.spaces += c == ' ' ? 1 : 0;
    }
    return run;
  }
  // The high byte comes first: 01 41 is code 321. An odd last byte is left out.
  for (std::size_t i = 0; i + 1 < codes.size(); i += 2) {
    run.width +=
        Width(static_cast<unsigned char>(codes[i]) << 8 | static_cast<unsigned char>(codes[i + 1]));
    ++run.glyphs;
  }
  return run;
}

}  // namespace pdf
