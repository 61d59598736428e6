// The ToUnicode map of one font as used on one page: character codes, each with the
// UTF-16BE text it stands for. Read from an encoding CMap, it holds that CMap's code space
// and CIDs instead.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "pdf/hyperlinks/PdfFontCodeSpace.h"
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

  // Most cidrange and cidchar entries one map may hold.
  static constexpr std::size_t kMaxCidRanges = 65536;

  // Adds the mappings of a ToUnicode stream's (inflated) bytes: the codespacerange sections
  // (every range for the code space, the first code of a section for the code width),
  // bfrange sections in both forms and bfchar sections; of an encoding CMap also its
  // cidrange and cidchar sections, the CMap it names with usecmap and its /WMode; everything
  // else is skipped. A source code is read with as many bytes as it has where the code space
  // has codes that long, else as the code width gives it; codes above 0xFFFF have no text
  // here. Throws PdfExcpt ("CMap::LoadFromStream()", or the object parser's for a string or
  // array that does not parse); mappings read before the error stay.
  void LoadFromStream(const uint8_t* data, int length);

  // The text of the first entry with the code: the UTF-16 units of its destination up to
  // the first U+0000 (an odd last byte ignored), possibly empty; nullopt when no entry has
  // the code. Borrowed: valid as long as this map (and its copies) is not loaded again.
  std::optional<std::u16string_view> Lookup(uint16_t code) const {
    if (!mappings) return std::nullopt;
    const uint16_t block = mappings->blockOfHighByte[code >> 8];
    if (block == 0) return std::nullopt;
    const Slot& slot = mappings->blocks[block - 1][code & 0xFF];
    if (slot.start == 0) return std::nullopt;
    return std::u16string_view(mappings->texts.data() + (slot.start - 1), slot.length);
  }
  // The code of the first entry whose destination is exactly the two bytes b0 b1, or 0.
  uint16_t ReverseLookup(uint8_t b0, uint8_t b1) const;
  // The code of the first of space, tab, line feed, carriage return, form feed and U+0000 the
  // map can produce, or 0.
  uint16_t FindWhitespaceCode() const;

  int32_t GetEntryCount() const;
  // 1 or 2 bytes per code, as the first code of the last codespacerange section read has
  // them; 0 until a section is read (or when its first code has three or four bytes).
  int32_t GetCodeWidth() const { return codeWidth; }
  // Every code space range read.
  const CPdfFontCodeSpace& GetCodeSpace() const;

  // An encoding CMap's codes from `low` to `high` stand for the CIDs from `cid` on.
  struct CCidRange {
    uint32_t low = 0;
    uint32_t high = 0;
    uint32_t cid = 0;
  };
  // In the order read (a code in several ranges takes the first).
  const std::vector<CCidRange>& GetCidRanges() const;
  // The name before usecmap ("Identity-H"), empty when there is none.
  const std::string& GetUsedCMap() const;
  // The /WMode the map defines: 1 for vertical writing, else 0.
  int32_t GetWMode() const;
  int32_t GetPage() const { return page; }
  void SetPage(int32_t value) { page = value; }
  const CPdfName& GetFontName() const { return fontName; }
  void SetFontName(const CPdfName& name) { fontName = name; }
  const CPdfIndirectRef& GetStreamRef() const { return streamRef; }
  void SetStreamRef(const CPdfIndirectRef& ref) { streamRef = ref; }

 private:
  // Where the text of one code lies in Mappings::texts: start is its offset + 1 (0 while
  // the code has no entry).
  struct Slot {
    uint32_t start = 0;
    uint32_t length = 0;
  };
  using Block = std::array<Slot, 256>;
  // Every code's text, found in two steps (the high byte picks a block of 256 slots, made
  // when a code of it is first mapped), and the code of the first entry per two-byte
  // destination. Entries and destination bytes are counted for the limits.
  struct Mappings {
    std::u16string texts;
    std::array<uint16_t, 256> blockOfHighByte{};  // index + 1 into blocks, 0: none
    std::vector<Block> blocks;
    std::unordered_map<uint16_t, uint16_t> firstCodeByDestination;
    int32_t entryCount = 0;
    int64_t destinationBytes = 0;
    CPdfFontCodeSpace codeSpace;
    std::vector<CCidRange> cidRanges;
    std::string usedCMap;
    int32_t wMode = 0;
  };
  class Loader;

  Mappings& Writable();
  // Adds an entry; `destination` is the decoded UTF-16BE bytes.
  void Append(uint16_t code, std::string_view destination);

 public:
  // The codes of one high byte, for lookups in a row: Lookup(low) of CodesOf(high) answers as
  // Lookup(high << 8 | low) of the map. Borrowed as Lookup's answers are.
  class CCodeBlock {
   public:
    std::optional<std::u16string_view> Lookup(uint8_t low) const {
      if (slots == nullptr) return std::nullopt;
      const Slot& slot = (*slots)[low];
      if (slot.start == 0) return std::nullopt;
      return std::u16string_view(texts + (slot.start - 1), slot.length);
    }

   private:
    friend class CMap;
    const Block* slots = nullptr;
    const char16_t* texts = nullptr;
  };
  CCodeBlock CodesOf(uint8_t high) const {
    CCodeBlock codes;
    if (!mappings) return codes;
    const uint16_t block = mappings->blockOfHighByte[high];
    if (block == 0) return codes;
    codes.slots = &mappings->blocks[block - 1];
    codes.texts = mappings->texts.data();
    return codes;
  }

 private:
  std::shared_ptr<Mappings> mappings;
  int32_t codeWidth = 0;
  int32_t page = 0;
  CPdfName fontName;
  CPdfIndirectRef streamRef;
};

}  // namespace pdf
