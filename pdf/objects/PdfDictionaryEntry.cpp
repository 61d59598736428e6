/*
 * Stores one key and value, where the key is either a pointer to a shared well-known name or a
 * heap name that the entry deletes itself. No flag tells the two apart: IsWellKnownName is asked
 * again before a delete or a copy, so the public constructors look the key up before keeping it.
 */
#include "pdf/objects/PdfDictionaryEntry.h"

#include "pdf/objects/WellKnownNames.h"

namespace pdf {

CPdfDictionaryEntry::CPdfDictionaryEntry(CPdfName key, std::unique_ptr<IPdfObject> value)
    : value(std::move(value)) {
  const CPdfName* shared = SharedNameOf(key);
  key_ = shared != nullptr ? shared : new CPdfName(std::move(key));
}

CPdfDictionaryEntry::CPdfDictionaryEntry(std::unique_ptr<CPdfName> key,
                                         std::unique_ptr<IPdfObject> value)
    : value(std::move(value)), key_(HoldKey(std::move(key))) {}

const CPdfName* CPdfDictionaryEntry::HoldKey(std::unique_ptr<CPdfName> key) {
  if (!key) return EmptyWellKnownName();
  const CPdfName* shared = SharedNameOf(*key);
  // release() passes the name to the entry, and DeleteKey frees it later; if the shared name is
  // used, the parameter frees the passed one on return.
  return shared != nullptr ? shared : key.release();
}

// Every entry made so far went through the list, so it exists by the time an entry moves and
// the empty name costs no allocation there.
CPdfDictionaryEntry::CPdfDictionaryEntry(CPdfDictionaryEntry&& other) noexcept
    : IPdfObject(), value(std::move(other.value)), key_(other.key_) {
  other.key_ = EmptyWellKnownName();
}

CPdfDictionaryEntry& CPdfDictionaryEntry::operator=(CPdfDictionaryEntry&& other) noexcept {
  if (&other == this) return *this;
  // An owned key must go before key_ is overwritten, or it would leak.
  DeleteKey();
  key_ = other.key_;
  other.key_ = EmptyWellKnownName();
  value = std::move(other.value);
  return *this;
}

CPdfDictionaryEntry::~CPdfDictionaryEntry() {
  DeleteKey();
  value.reset();
}

void CPdfDictionaryEntry::DeleteKey() {
  if (!IsWellKnownName(key_)) delete key_;
  key_ = nullptr;
}

CPdfDictionaryEntry CPdfDictionaryEntry::Copy() const {
  std::unique_ptr<IPdfObject> copy = value ? value->Clone() : nullptr;
  // A shared key is copied as a pointer; an owned one is duplicated, since two entries holding it
  // would delete it twice.
  if (IsWellKnownName(key_)) return CPdfDictionaryEntry(SharedKey{}, key_, std::move(copy));
  return CPdfDictionaryEntry(CPdfName(*key_), std::move(copy));
}

std::unique_ptr<IPdfObject> CPdfDictionaryEntry::Clone() const {
  return std::make_unique<CPdfDictionaryEntry>(Copy());
}

}  // namespace pdf
