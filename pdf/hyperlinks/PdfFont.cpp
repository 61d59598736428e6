/*
 * Turns a font dictionary into one shared block of data and answers questions about single codes
 * from it. Load chooses composite or simple loading by the subtype and hands the result out as
 * const, so the lookups only read. The free functions at the top turn missing, mistyped or
 * unreadable entries into nullopt, an empty string or false, which lets a caller carry on with the
 * rest of the font. A simple font's texts lie in one string cut by an offset table, while a
 * composite font goes through its code space and ToUnicode map.
 */
#include "pdf/hyperlinks/PdfFont.h"

#include <algorithm>
#include <cmath>

#include "pdf/document/PdfDocument.h"
#include "pdf/hyperlinks/DocumentObjects.h"
#include "pdf/hyperlinks/PdfFontData.h"
#include "pdf/objects/PdfArray.h"
#include "pdf/objects/PdfDictionary.h"
#include "pdf/objects/PdfExcpt.h"
#include "pdf/objects/PdfName.h"
#include "pdf/objects/PdfNumeric.h"
#include "pdf/objects/PdfStream.h"

namespace pdf {

// Infinities and NaN count as missing, so callers may compare and clamp the value without testing
// it again.
std::optional<double> FontNumber(const CPdfDocument& document, IPdfObject* object) {
  const auto* number = ResolveAs<CPdfNumeric>(document, object);
  if (number == nullptr || !std::isfinite(number->GetValue())) return std::nullopt;
  return number->GetValue();
}

std::optional<int64_t> FontInteger(const CPdfDocument& document, IPdfObject* object) {
  const std::optional<double> value = FontNumber(document, object);
  if (!value) return std::nullopt;
  // The clamp has to come before the cast, since converting a double beyond the integer's range is
  // undefined. 1e12 gives 2147483647, and 3.9 is cut to 3.
  return static_cast<int64_t>(std::clamp(*value, -2147483648.0, 2147483647.0));
}

std::string FontNameOf(const CPdfDocument& document, IPdfObject* object) {
  const auto* name = ResolveAs<CPdfName>(document, object);
  return name ? name->GetName() : std::string();
}

// One bad entry anywhere fails the whole font; nothing is skipped or repaired. An empty /Widths
// passes, and so does a descendant without /W, because the loops then find nothing to refuse.
bool EarlierVersionsHadWidths(const CPdfDocument& document, const CPdfDictionary& font) {
  // A code as those versions read one: a number from 0 to 0xFFFF.
  const auto code = [&document](IPdfObject* object) -> std::optional<double> {
    const std::optional<double> value = FontNumber(document, object);
    if (!value || !(*value >= 0 && *value <= 0xFFFF)) return std::nullopt;
    return value;
  };
  const std::string subtype = FontNameOf(document, font.Get("Subtype"));
  if (subtype == "Type1" || subtype == "TrueType" || subtype == "MMType1") {
    const auto* widths = ResolveAs<CPdfArray>(document, font.Get("Widths"));
    if (widths == nullptr || !code(font.Get("FirstChar"))) return false;
    for (int k = 0; k < widths->GetCount(); ++k)
      if (!FontNumber(document, widths->GetAt(k))) return false;
    return true;
  }
  if (subtype != "Type0" || FontNameOf(document, font.Get("Encoding")) != "Identity-H")
    return false;
  const auto* descendants = ResolveAs<CPdfArray>(document, font.Get("DescendantFonts"));
  const auto* cidFont = descendants && descendants->GetCount() > 0
                            ? ResolveAs<CPdfDictionary>(document, descendants->GetAt(0))
                            : nullptr;
  if (cidFont == nullptr) return false;
  const auto* w = ResolveAs<CPdfArray>(document, cidFont->Get("W"));
  // /W mixes two forms, told apart by the second element. In [1 [500 600] 10 20 700] the array
  // after 1 gives widths to codes 1 and 2 and moves i from 0 to 2; then 10 20 700 gives one width
  // to codes 10 to 20 and moves i to 5, which ends the loop.
  for (int i = 0; w != nullptr && i + 1 < w->GetCount();) {
    const std::optional<double> first = code(w->GetAt(i));
    if (!first) return false;
    if (const auto* each = ResolveAs<CPdfArray>(document, w->GetAt(i + 1))) {
      for (int k = 0; k < each->GetCount(); ++k)
        if (!FontNumber(document, each->GetAt(k))) return false;
      i += 2;
      continue;
    }
    // The loop condition vouches for two elements only, and this form needs a third.
    if (i + 2 >= w->GetCount()) return false;
    const std::optional<double> last = code(w->GetAt(i + 1));
    if (!last || *last < *first || !FontNumber(document, w->GetAt(i + 2))) return false;
    i += 3;
  }
  return true;
}

// The size test must come first so that name[6] exists. "ABCDEF+Arial" passes; "AbCDEF+Arial"
// fails on the small letter.
bool IsSubsetFontName(std::string_view name) {
  if (name.size() < 7 || name[6] != '+') return false;
  return std::all_of(name.begin(), name.begin() + 6, [](char c) { return c >= 'A' && c <= 'Z'; });
}

std::optional<std::vector<uint8_t>> FontStreamData(const CPdfDocument& document,
                                                   IPdfObject* object) {
  const auto* stream = ResolveAs<CPdfStream>(document, object);
  if (stream == nullptr) return std::nullopt;
  std::vector<uint8_t> data;
  try {
    stream->AppendPlainData(data);
  } catch (const PdfExcpt&) {
    // Bytes appended before the failure are dropped, so a caller gets the whole stream or nothing.
    return std::nullopt;
  }
  return data;
}

// Nullopt means that no stream could be read. A stream that fails in parsing still gives a map,
// perhaps an empty one.
std::optional<CMap> LoadFontCMap(const CPdfDocument& document, IPdfObject* object) {
  std::optional<std::vector<uint8_t>> data = FontStreamData(document, object);
  if (!data) return std::nullopt;
  CMap map;
  try {
    map.LoadFromStream(data->data(), static_cast<int>(data->size()));
  } catch (const PdfExcpt&) {
    // What was read before the damage stays, as readers keep it.
  }
  return map;
}

CPdfFont::CPdfFont(std::shared_ptr<const CData> data) : data_(std::move(data)) {}

std::shared_ptr<const CPdfFont> CPdfFont::Load(const CPdfDocument& document,
                                               const CPdfDictionary* font) {
  auto data = std::make_shared<CData>();
  if (font != nullptr) {
    // An object the loader cannot read leaves the rest of the font as far as it was read.
    try {
      const auto* subtype = ResolveAs<CPdfName>(document, font->Get("Subtype"));
      const std::string_view kind = subtype ? std::string_view(subtype->GetName()) : "";
      if (kind == "Type0") {
        data->LoadComposite(document, *font);
      } else {
        // Every subtype other than Type0, a missing one included, is loaded as a simple font.
        data->LoadSimple(document, *font, kind == "Type3");
      }
      // Comes last, so a load cut short by an exception leaves the flag at its initial value.
      data->declaresWidths = EarlierVersionsHadWidths(document, *font);
    } catch (const PdfExcpt&) {
    }
  }
  // The constructor is private, which rules out std::make_shared here.
  return std::shared_ptr<const CPdfFont>(new CPdfFont(std::move(data)));
}

std::size_t CPdfFont::NextCode(std::string_view bytes, std::size_t at, uint32_t& code) const {
  if (data_->kind == CData::CKind::kComposite) return data_->codeSpace.NextCode(bytes, at, code);
  // The cast keeps bytes from 0x80 up positive: 0xE9 becomes 233 even where char is signed.
  code = static_cast<uint8_t>(bytes[at]);
  return 1;
}

std::u16string_view CPdfFont::Text(uint32_t code) const {
  const CData& data = *data_;
  switch (data.kind) {
    case CData::CKind::kSimple:
    case CData::CKind::kType3:
      if (code >= 256) return {};
      return std::u16string_view(data.texts)
          .substr(data.textStart[code], data.textStart[code + 1] - data.textStart[code]);
    case CData::CKind::kComposite:
      // Lookup takes 16 bits, so without this test code 0x10041 would be cut down and read as
      // 0x0041.
      if (!data.toUnicode || code > 0xFFFF) return {};
      return data.toUnicode->Lookup(static_cast<uint16_t>(code)).value_or(std::u16string_view());
    case CData::CKind::kUnknown:
      break;
  }
  return {};
}

std::optional<double> CPdfFont::Advance(uint32_t code) const {
  const CData& data = *data_;
  if (!data.hasWidths) return std::nullopt;
  if (data.kind == CData::CKind::kComposite) return data.CompositeAdvance(code);
  if (code >= 256) return std::nullopt;
  return data.advances[code];
}

CPdfFont::CSimpleCodes CPdfFont::SimpleCodes() const {
  const CData& data = *data_;
  // A font of unknown kind gets null tables too, so callers must test the pointers before
  // indexing.
  if (data.kind != CData::CKind::kSimple && data.kind != CData::CKind::kType3) return {};
  return {data.texts.data(), data.textStart.data(), data.advances.data(), data.hasWidths};
}

bool CPdfFont::HasWidths() const {
  return data_->hasWidths;
}

bool CPdfFont::DeclaresWidths() const {
  return data_->declaresWidths;
}

bool CPdfFont::IsVertical() const {
  return data_->vertical;
}

bool CPdfFont::IsPartial() const {
  return data_->partial;
}

bool CPdfFont::WritesOnlyShown() const {
  return data_->partial || data_->encodingGuessed;
}

// Fills texts and its offsets in code order. Each code's text ends where the next one starts, so a
// code without text has two equal offsets, and the extra entry 256 closes code 255.
void CPdfFont::CData::SetSimpleTexts(const CPdfFontGlyphNames& glyphs, const CMap* toUnicode,
                                     bool dingbats) {
  texts.clear();
  for (std::size_t code = 0; code < 256; ++code) {
    textStart[code] = static_cast<uint32_t>(texts.size());
    std::optional<std::u16string_view> mapped;
    if (toUnicode != nullptr) mapped = toUnicode->Lookup(static_cast<uint16_t>(code));
    // A ToUnicode entry wins even when its text is empty; the glyph name is consulted only where
    // the map has no entry at all.
    if (mapped) {
      texts += *mapped;
    } else if (!glyphs[code].empty()) {
      const std::u16string text = GlyphNameText(glyphs[code], dingbats);
      // Leaves out the control ranges 0x00 to 0x1F and 0x7F to 0x9F. A Type3 glyph name that
      // yields no text at code 0x41 thus becomes "A", while at 0x05 it stays without text.
      const bool printable = (code >= 0x20 && code < 0x7F) || code >= 0xA0;
      if (text.empty() && kind == CKind::kType3 && glyphs[code] != ".notdef" && printable) {
        texts.push_back(static_cast<char16_t>(code));
      } else {
        texts += text;
      }
    }
  }
  textStart[256] = static_cast<uint32_t>(texts.size());
}

// The glyph name is tested because an encoding may give these codes another glyph, which then
// stays a full choice. The usual bullet code 0x95 is not listed, so it is not marked.
void CPdfFont::CData::MarkWinAnsiBullets(const CPdfFontGlyphNames& glyphs) {
  for (const std::size_t code : {0x7F, 0x81, 0x8D, 0x8F, 0x90, 0x9D})
    if (glyphs[code] == "bullet") secondary.set(code);
}

}  // namespace pdf
