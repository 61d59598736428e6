#pragma once

#include <memory>

#include "pdf/objects/PdfName.h"
#include "pdf/objects/PdfObject.h"

namespace pdf {

// One key/value pair of a dictionary; owns both. Not renderable on its own.
struct CPdfDictionaryEntry : public IPdfObject {
  CPdfDictionaryEntry() = default;
  CPdfDictionaryEntry(CPdfName key, std::unique_ptr<IPdfObject> value)
      : key(std::move(key)), value(std::move(value)) {}
  // A null key is the empty name.
  CPdfDictionaryEntry(std::unique_ptr<CPdfName> key, std::unique_ptr<IPdfObject> value)
      : key(key ? std::move(*key) : CPdfName()), value(std::move(value)) {}
  CPdfDictionaryEntry(const CPdfDictionaryEntry&) = delete;
  CPdfDictionaryEntry& operator=(const CPdfDictionaryEntry&) = delete;
  // Deletes the key, then the value.
  ~CPdfDictionaryEntry() override;

  // Never null.
  const CPdfName* GetKey() const { return &key; }
  IPdfObject* GetValue() const { return value.get(); }

  int GetType() const override { return pdfDictionaryEntry; }
  std::unique_ptr<IPdfObject> Clone() const override;

  // Held in the entry: a document holds millions of keys, and a block of their own each
  // would cost a third of their memory again.
  CPdfName key;
  std::unique_ptr<IPdfObject> value;
};

}  // namespace pdf
