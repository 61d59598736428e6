#include "pdf/objects/PdfDictionaryEntry.h"

#include "pdf/objects/WellKnownNames.h"

namespace pdf {

CPdfDictionaryEntry::CPdfDictionaryEntry(CPdfName key, std::unique_ptr<IPdfObject> value)
    : value(std::move(value)) {
  const CPdfName* shared = FindWellKnownName(key.GetName());
  key_ = shared != nullptr ? shared : new CPdfName(std::move(key));
}

CPdfDictionaryEntry::CPdfDictionaryEntry(std::unique_ptr<CPdfName> key,
                                         std::unique_ptr<IPdfObject> value)
    : value(std::move(value)), key_(HoldKey(std::move(key))) {}

const CPdfName* CPdfDictionaryEntry::HoldKey(std::unique_ptr<CPdfName> key) {
  if (!key) return FindWellKnownName("");
  const CPdfName* shared = FindWellKnownName(key->GetName());
  return shared != nullptr ? shared : key.release();
}

CPdfDictionaryEntry::~CPdfDictionaryEntry() {
  if (!IsWellKnownName(key_)) delete key_;
  value.reset();
}

std::unique_ptr<IPdfObject> CPdfDictionaryEntry::Clone() const {
  std::unique_ptr<IPdfObject> copy = value ? value->Clone() : nullptr;
  if (IsWellKnownName(key_))
    return std::unique_ptr<CPdfDictionaryEntry>(
        new CPdfDictionaryEntry(SharedKey{}, key_, std::move(copy)));
  return std::make_unique<CPdfDictionaryEntry>(CPdfName(*key_), std::move(copy));
}

}  // namespace pdf
