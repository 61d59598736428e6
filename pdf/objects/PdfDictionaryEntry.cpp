#include "pdf/objects/PdfDictionaryEntry.h"

namespace pdf {

CPdfDictionaryEntry::~CPdfDictionaryEntry() {
  key.reset();
  value.reset();
}

std::unique_ptr<IPdfObject> CPdfDictionaryEntry::Clone() const {
  return std::make_unique<CPdfDictionaryEntry>(key ? std::make_unique<CPdfName>(*key) : nullptr,
                                               value ? value->Clone() : nullptr);
}

}  // namespace pdf
