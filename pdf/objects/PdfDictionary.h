#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "pdf/objects/ParseMode.h"
#include "pdf/objects/PdfCollection.h"
#include "pdf/objects/PdfCryptable.h"
#include "pdf/objects/PdfDictionaryEntry.h"
#include "pdf/objects/PdfName.h"
#include "pdf/objects/PdfObject.h"
#include "pdf/objects/PdfRenderable.h"

namespace pdf {

class CPdfRenderBuffer;

// A dictionary: CPdfDictionaryEntry elements in the order they were added. Keys need not be
// unique; lookups and stores act on the first entry with the key (linear, case-sensitive).
// The entries are held in one block of the dictionary's (a document holds millions of them):
// a pointer to an entry (GetAt, GetEntryAt) stays valid until entries are added or removed,
// while values stay where they are until they are replaced or removed.
class CPdfDictionary : public IPdfObject,
                       public IPdfCryptable,
                       public IPdfRenderable,
                       public IPdfCollection {
 public:
  CPdfDictionary() = default;
  // Clones every value (keys cannot change, so well-known ones are shared).
  CPdfDictionary(const CPdfDictionary& other);
  CPdfDictionary& operator=(const CPdfDictionary&) = delete;
  // Deletes the entries first to last.
  ~CPdfDictionary() override;
  // Clears, then appends an entry with the same key and a cloned value for each entry of
  // `other`.
  void Assign(const CPdfDictionary& other);

  // Takes over the key and value of an entry (the entry itself is deleted); a null element
  // is ignored. Throws PdfExcpt ("CPdfDictionary::Add()") for an element that is not a
  // CPdfDictionaryEntry.
  void Add(std::unique_ptr<IPdfObject> element) override;
  int GetCount() const override { return static_cast<int>(entries_.size()); }
  // The entry (borrowed), or null when the index is out of range.
  IPdfObject* GetAt(int index) const override { return GetEntryAt(index); }
  // Deletes every entry, first to last.
  void Clear() override;
  // Deletes the entry at the index, the later ones move up; out of range does nothing.
  void RemoveAt(int index) override;
  // The entry at the index (borrowed), or null when out of range.
  CPdfDictionaryEntry* GetEntryAt(int index) const;
  // Index of the first entry with the key, or -1.
  int Find(std::string_view key) const;

  // The value of the first entry with the key (borrowed), or null.
  IPdfObject* Get(const CPdfName& name) const;
  IPdfObject* Get(std::string_view key) const;
  // Replaces the value of the first entry with the key by a clone of `value` (position
  // kept), or appends a new entry. The caller keeps both arguments.
  void Set(const CPdfName& name, const IPdfObject& value);
  void Set(std::string_view key, const IPdfObject& value);
  // As Set, but the dictionary takes `value` itself.
  void SetOwned(const CPdfName& name, std::unique_ptr<IPdfObject> value);
  void SetOwned(std::string_view key, std::unique_ptr<IPdfObject> value);
  // Replaces the entries by those of `other`, which is left empty (no copies).
  void TakeEntries(CPdfDictionary& other);

  int GetType() const override { return pdfDictionary; }
  std::unique_ptr<IPdfObject> Clone() const override;
  // Crypt of every value that is IPdfCryptable, in order; keys are never encrypted.
  void Crypt(const uint8_t* key, int keyLength) override;
  int GetRenderSize() const override;
  // "<<\r\n", then "key value\r\n" for each entry, then ">>".
  void Render(uint8_t*& buffer, int& length) const override;
  // Appends the same text to `out` (containers write their children this way).
  void AppendTo(CPdfRenderBuffer& out) const;

  // "<<" key/value pairs ">>" (consumed through the second ">"), white space and comments
  // between the tokens. `depth` is the number of enclosing containers (callers pass 0);
  // deeper than kMaxNestingDepth throws. Throws
  // PdfExcpt ("CPdfDictionary::ParseFromBuf()", or a nested parser's). In repair mode a
  // dictionary whose ">>" is lost ends before the keyword that follows it (ParseMode).
  static std::unique_ptr<CPdfDictionary> ParseFromBuf(const uint8_t* buffer, int length,
                                                      int& consumed, int depth = 0,
                                                      ParseMode mode = ParseMode::kStrict);

 private:
  std::vector<CPdfDictionaryEntry> entries_;
};

}  // namespace pdf
