#pragma once

#include <memory>

#include "pdf/objects/PdfName.h"
#include "pdf/objects/PdfObject.h"

namespace pdf {

// One key/value pair of a dictionary; owns both. Not renderable on its own.
struct CPdfDictionaryEntry : public IPdfObject {
  CPdfDictionaryEntry() = default;
  CPdfDictionaryEntry(std::unique_ptr<CPdfName> key, std::unique_ptr<IPdfObject> value)
      : key(std::move(key)), value(std::move(value)) {}
  CPdfDictionaryEntry(const CPdfDictionaryEntry&) = delete;
  CPdfDictionaryEntry& operator=(const CPdfDictionaryEntry&) = delete;
  // Deletes the key, then the value.
  ~CPdfDictionaryEntry() override;

  CPdfName* GetKey() const { return key.get(); }
  IPdfObject* GetValue() const { return value.get(); }

  int GetType() const override { return pdfDictionaryEntry; }
  std::unique_ptr<IPdfObject> Clone() const override;

  std::unique_ptr<CPdfName> key;
  std::unique_ptr<IPdfObject> value;
};

}  // namespace pdf
