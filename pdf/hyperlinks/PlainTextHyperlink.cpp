#include "pdf/hyperlinks/PlainTextHyperlink.h"

namespace pdf {

CPlainTextHyperlink::Writing CPlainTextHyperlink::HowWritten(const std::u16string& value) const {
  if (repertoire.CanWrite(value)) return Writing::kPageFont;
  return Unwritable(value).empty() ? Writing::kFallbackFont : Writing::kRefused;
}

std::u16string CPlainTextHyperlink::Unwritable(const std::u16string& value) const {
  std::u16string unwritable;
  for (const char16_t unit : CFontRepertoire::CodePage1252().Missing(value))
    if (!repertoire.CanWrite(unit)) unwritable.push_back(unit);
  return unwritable;
}

}  // namespace pdf
