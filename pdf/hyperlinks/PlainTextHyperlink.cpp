/*
 * Tells, before a new value is written, which font can write it and how it fits its place, trying
 * the page's font before the fallback.
 */
#include "pdf/hyperlinks/PlainTextHyperlink.h"

namespace pdf {

CPlainTextHyperlink::Writing CPlainTextHyperlink::HowWritten(const std::u16string& value) const {
  if (repertoire.CanWrite(value)) return Writing::kPageFont;
  return Unwritable(value).empty() ? Writing::kFallbackFont : Writing::kRefused;
}

std::u16string CPlainTextHyperlink::Unwritable(const std::u16string& value) const {
  const std::u16string missing = CFontRepertoire::CodePage1252().Missing(value);
  std::u16string unwritable;
  // Steps by whole characters, so a surrogate pair is tested as one and never split.
  for (std::size_t at = 0; at < missing.size();) {
    const std::u16string_view character =
        std::u16string_view(missing).substr(at, CharacterLength(missing, at));
    at += character.size();
    if (!repertoire.CanWrite(character)) unwritable += character;
  }
  return unwritable;
}

CFit CPlainTextHyperlink::Fit(const std::u16string& value) const {
  std::optional<CWritableAdvances::CMeasure> measure;
  if (pageFont && repertoire.CanWrite(value)) measure = pageFont->Measure(value);
  // Also reached when the page's font can write the value but gives no measure for it.
  if (!measure) measure = CWritableAdvances::Fallback()->Measure(value);
  if (!measure) return {};
  return FitValue(place, ShownWidth(place, measure->advances, measure->wordSpaces));
}

}  // namespace pdf
