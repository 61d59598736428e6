// The ToUnicode map of one font as used on one page: character codes, each with the
// UTF-16BE text it stands for.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "pdf/objects/PdfIndirectRef.h"
#include "pdf/objects/PdfName.h"
#include "pdf/objects/PdfString.h"

namespace pdf {

// A value class. A map is filled by LoadFromStream and then only read, so copies (one per page
// and font that share a ToUnicode stream) share the read-only mappings; a copy behaves exactly
// like a deep copy, and a later LoadFromStream on either side detaches it first.
class CMap {
 public:
  CMap();
  CMap(const CMap& other);
  CMap& operator=(const CMap& other);
  CMap(CMap&& other) noexcept;
  CMap& operator=(CMap&& other) noexcept;
  ~CMap();

  // Adds the mappings of a ToUnicode stream's (inflated) bytes: the first code of each
  // codespacerange (for the code width), bfrange sections in both forms and bfchar sections;
  // everything else is skipped. Throws PdfExcpt ("CMap::LoadFromStream()", or the object
  // parser's for a string or array that does not parse); mappings read before the error stay.
  void LoadFromStream(const uint8_t* data, int length);

  // The destination (decoded UTF-16BE bytes) of the first entry with the code, or null.
  // Borrowed: valid as long as this map.
  const CPdfString* Lookup(uint16_t code) const;
  // The code of the first entry whose destination is exactly the two bytes b0 b1, or 0.
  uint16_t ReverseLookup(uint8_t b0, uint8_t b1) const;
  // The code of the first of space, tab, line feed, carriage return, form feed and U+0000 the
  // map can produce, or 0.
  uint16_t FindWhitespaceCode() const;

  int32_t GetEntryCount() const;
  // 1 or 2 bytes per code; 0 until a codespacerange is read.
  int32_t GetCodeWidth() const { return codeWidth; }
  int32_t GetPage() const { return page; }
  void SetPage(int32_t value) { page = value; }
  CPdfName GetFontName() const { return fontName; }
  void SetFontName(const CPdfName& name) { fontName = name; }
  const CPdfIndirectRef& GetStreamRef() const { return streamRef; }
  void SetStreamRef(const CPdfIndirectRef& ref) { streamRef = ref; }

 private:
  struct Entry {
    uint16_t code;
    std::unique_ptr<CPdfString> destination;
  };
  // The mappings in the order read, with indexes of the first entry per code and per
  // two-byte destination.
  struct Mappings {
    std::vector<Entry> entries;
    std::unordered_map<uint16_t, std::size_t> firstByCode;
    std::unordered_map<uint16_t, uint16_t> firstCodeByDestination;
    int64_t destinationBytes = 0;
  };
  class Loader;

  Mappings& Writable();
  void Append(uint16_t code, std::unique_ptr<CPdfString> destination);

  std::shared_ptr<Mappings> mappings;
  int32_t codeWidth = 0;
  int32_t page = 0;
  CPdfName fontName;
  CPdfIndirectRef streamRef;
};

}  // namespace pdf
