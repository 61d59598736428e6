#include "pdf/objects/PdfDictionaryEntry.h"

namespace pdf {

CPdfDictionaryEntry::~CPdfDictionaryEntry() {
  value.reset();
}

std::unique_ptr<IPdfObject> CPdfDictionaryEntry::Clone() const {
  return std::make_unique<CPdfDictionaryEntry>(CPdfName(key), value ? value->Clone() : nullptr);
}

}  // namespace pdf
