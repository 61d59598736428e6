#pragma once

#include <memory>

#include "pdf/objects/PdfName.h"
#include "pdf/objects/PdfObject.h"

namespace pdf {

// One key/value pair of a dictionary; owns its value. Not renderable on its own. The key
// cannot change once the entry is made.
struct CPdfDictionaryEntry : public IPdfObject {
  // The empty name as key, no value.
  CPdfDictionaryEntry() : CPdfDictionaryEntry(CPdfName(), nullptr) {}
  CPdfDictionaryEntry(CPdfName key, std::unique_ptr<IPdfObject> value);
  // A null key is the empty name.
  CPdfDictionaryEntry(std::unique_ptr<CPdfName> key, std::unique_ptr<IPdfObject> value);
  CPdfDictionaryEntry(const CPdfDictionaryEntry&) = delete;
  CPdfDictionaryEntry& operator=(const CPdfDictionaryEntry&) = delete;
  // Take key and value over; the other entry is left with the empty name and no value.
  CPdfDictionaryEntry(CPdfDictionaryEntry&& other) noexcept;
  CPdfDictionaryEntry& operator=(CPdfDictionaryEntry&& other) noexcept;
  // Deletes the key, then the value.
  ~CPdfDictionaryEntry() override;

  // The same key and a clone of the value.
  CPdfDictionaryEntry Copy() const;

  // Never null.
  const CPdfName* GetKey() const { return key_; }
  IPdfObject* GetValue() const { return value.get(); }

  int GetType() const override { return pdfDictionaryEntry; }
  std::unique_ptr<IPdfObject> Clone() const override;

  std::unique_ptr<IPdfObject> value;

 private:
  // A key on the list of well-known names is that shared name (a document holds millions of
  // keys, nearly all of them such); any other is a name of the entry's own.
  static const CPdfName* HoldKey(std::unique_ptr<CPdfName> key);
  void DeleteKey();
  struct SharedKey {};
  CPdfDictionaryEntry(SharedKey, const CPdfName* key, std::unique_ptr<IPdfObject> value)
      : value(std::move(value)), key_(key) {}

  const CPdfName* key_;
};

}  // namespace pdf
