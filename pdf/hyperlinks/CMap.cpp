#include "pdf/hyperlinks/CMap.h"

#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "pdf/hyperlinks/HyperlinkLimits.h"
#include "pdf/objects/PdfArray.h"
#include "pdf/objects/PdfExcpt.h"

namespace pdf {
namespace {

constexpr const char* kWhere = "CMap::LoadFromStream()";

}  // namespace

// The scan over one stream: a cursor and the three section readers.
class CMap::Loader {
 public:
  Loader(CMap& map, const uint8_t* data, int length) : map(map), data(data), length(length) {}

  void Run() {
    while (pos < length) {
      if (Skip("begincodespacerange")) {
        ReadCodeSpaceRange();
      } else if (Skip("beginbfrange")) {
        ReadBfRanges();
      } else if (Skip("beginbfchar")) {
        ReadBfChars();
      } else {
        ++pos;
      }
    }
  }

 private:
  bool At(std::string_view keyword) const {
    return length - pos >= static_cast<int>(keyword.size()) &&
           std::memcmp(data + pos, keyword.data(), keyword.size()) == 0;
  }
  bool Skip(std::string_view keyword) {
    if (!At(keyword)) return false;
    pos += static_cast<int>(keyword.size());
    return true;
  }
  // CMap whitespace: NUL, tab, line feed, carriage return and space (not form feed).
  void SkipWhitespace() {
    while (pos < length) {
      uint8_t c = data[pos];
      if (c != 0 && c != 9 && c != 10 && c != 13 && c != 32) break;
      ++pos;
    }
  }
  bool AtByte(uint8_t c) const { return pos < length && data[pos] == c; }

  std::unique_ptr<CPdfString> ParseString() {
    int consumed = 0;
    std::unique_ptr<CPdfString> s = CPdfString::ParseFromBuf(data + pos, length - pos, consumed);
    pos += consumed;
    return s;
  }
  std::unique_ptr<CPdfString> ParseDecodedString() {
    std::unique_ptr<CPdfString> s = ParseString();
    s->Decode();
    return s;
  }

  // The code a source string stands for: its first byte for one-byte codes, else its first two
  // bytes, high byte first. Missing bytes count as 0.
  uint16_t CodeOf(const CPdfString& s) const {
    const uint8_t* bytes = s.GetData();
    int n = s.GetLength();
    uint8_t b0 = n > 0 ? bytes[0] : 0;
    if (map.codeWidth == 1) return b0;
    uint8_t b1 = n > 1 ? bytes[1] : 0;
    return static_cast<uint16_t>(b0 << 8 | b1);
  }

  void ReadCodeSpaceRange() {
    SkipWhitespace();
    std::unique_ptr<CPdfString> low = ParseString();
    // The stored length: hex digits for a hexadecimal string, bytes for a literal one.
    if (low->GetLength() == 2) {
      map.codeWidth = 1;
    } else if (low->GetLength() == 4) {
      map.codeWidth = 2;
    } else {
      throw PdfExcpt(kWhere, "Strange code space range");
    }
    while (pos < length && !Skip("endcodespacerange"))
      ++pos;
  }

  void ReadBfRanges() {
    for (;;) {
      SkipWhitespace();
      if (!AtByte('<')) {
        if (!Skip("endbfrange")) throw PdfExcpt(kWhere, "'endbfrange' expected");
        return;
      }
      std::unique_ptr<CPdfString> lowString = ParseDecodedString();
      SkipWhitespace();
      std::unique_ptr<CPdfString> highString = ParseDecodedString();
      // Range bounds compare as signed 16-bit numbers.
      int low = static_cast<int16_t>(CodeOf(*lowString));
      int high = static_cast<int16_t>(CodeOf(*highString));
      SkipWhitespace();
      if (AtByte('<')) {
        ReadRangeWithDestination(low, high);
      } else if (AtByte('[')) {
        ReadRangeWithArray(low, high);
      } else {
        throw PdfExcpt(kWhere, "Unexpected object in bfrange section");
      }
    }
  }

  // Each code's destination is the range's destination with its last byte raised by the
  // code's distance from the low code (modulo 256, no carry into the byte before it), so
  // <41> <44> <0061> maps to a, b, c, d. (Raising the previous code's destination instead, so
  // that the raises accumulate to 0, 1, 3, 6 ..., would garble the text of every font whose
  // map uses ranges, and a replacement on such a page would write wrong glyphs.)
  void ReadRangeWithDestination(int low, int high) {
    std::unique_ptr<CPdfString> first = ParseDecodedString();
    std::string destination = first->GetBytes();
    const uint8_t lastByte = destination.empty() ? 0 : static_cast<uint8_t>(destination.back());
    for (int k = low; k <= high; ++k) {
      if (!destination.empty()) destination.back() = static_cast<char>(lastByte + (k - low));
      map.Append(static_cast<uint16_t>(k), destination);
    }
  }

  void ReadRangeWithArray(int low, int high) {
    int consumed = 0;
    std::unique_ptr<CPdfArray> array = CPdfArray::ParseFromBuf(data + pos, length - pos, consumed);
    pos += consumed;
    if (array->GetCount() != high - low + 1) {
      throw PdfExcpt(kWhere, "Strange number of objects in bfrange array");
    }
    for (int k = low; k <= high; ++k) {
      auto* s = dynamic_cast<CPdfString*>(array->GetAt(k - low));
      if (s == nullptr) throw PdfExcpt(kWhere, "Invalid object in bfrange array");
      s->Decode();
      map.Append(static_cast<uint16_t>(k), s->GetBytes());
    }
  }

  void ReadBfChars() {
    for (;;) {
      SkipWhitespace();
      if (!AtByte('<')) {
        if (!Skip("endbfchar")) throw PdfExcpt(kWhere, "'endbfchar' expected");
        return;
      }
      std::unique_ptr<CPdfString> source = ParseDecodedString();
      SkipWhitespace();
      std::unique_ptr<CPdfString> destination = ParseDecodedString();
      map.Append(CodeOf(*source), destination->GetBytes());
    }
  }

  CMap& map;
  const uint8_t* data;
  int length;
  int pos = 0;
};

CMap::CMap() = default;
CMap::CMap(const CMap& other) = default;
CMap& CMap::operator=(const CMap& other) = default;
CMap::CMap(CMap&& other) noexcept = default;
CMap& CMap::operator=(CMap&& other) noexcept = default;
CMap::~CMap() = default;

CMap::Mappings& CMap::Writable() {
  if (!mappings) {
    mappings = std::make_shared<Mappings>();
  } else if (mappings.use_count() > 1) {
    mappings = std::make_shared<Mappings>(*mappings);
  }
  return *mappings;
}

void CMap::Append(uint16_t code, std::string_view destination) {
  Mappings& m = Writable();
  if (m.entryCount >= kMaxCharacterMapEntries) {
    throw PdfExcpt(kWhere, "Character map exceeds the limit of " +
                               std::to_string(kMaxCharacterMapEntries) + " entries");
  }
  m.destinationBytes += static_cast<int64_t>(destination.size());
  if (m.destinationBytes > kMaxCharacterMapBytes) {
    throw PdfExcpt(kWhere, "Character map exceeds the limit of " +
                               std::to_string(kMaxCharacterMapBytes) + " destination bytes");
  }
  ++m.entryCount;
  const auto* d = reinterpret_cast<const uint8_t*>(destination.data());
  if (destination.size() == 2) {
    m.firstCodeByDestination.emplace(static_cast<uint16_t>(d[0] << 8 | d[1]), code);
  }
  uint16_t& block = m.blockOfHighByte[code >> 8];
  if (block == 0) {
    m.blocks.emplace_back();
    block = static_cast<uint16_t>(m.blocks.size());
  }
  Slot& slot = m.blocks[block - 1][code & 0xFF];
  if (slot.start != 0) return;  // the first entry of a code wins
  // The text is the destination's units up to the first U+0000; the limit on destination
  // bytes keeps every offset well within 32 bits.
  slot.start = static_cast<uint32_t>(m.texts.size()) + 1;
  for (std::size_t i = 0; i + 1 < destination.size(); i += 2) {
    const char16_t unit = static_cast<char16_t>(d[i] << 8 | d[i + 1]);
    if (unit == 0) break;
    m.texts.push_back(unit);
  }
  slot.length = static_cast<uint32_t>(m.texts.size() + 1 - slot.start);
}

void CMap::LoadFromStream(const uint8_t* data, int length) {
  if (data == nullptr || length <= 0) return;
  Loader(*this, data, length).Run();
}

uint16_t CMap::ReverseLookup(uint8_t b0, uint8_t b1) const {
  if (!mappings) return 0;
  auto it = mappings->firstCodeByDestination.find(static_cast<uint16_t>(b0 << 8 | b1));
  return it == mappings->firstCodeByDestination.end() ? 0 : it->second;
}

uint16_t CMap::FindWhitespaceCode() const {
  for (char16_t c : {u' ', u'\t', u'\n', u'\r', u'\f', u'\0'}) {
    // The first entry that produces the character (its code may itself be 0).
    if (mappings) {
      auto it = mappings->firstCodeByDestination.find(static_cast<uint16_t>(c));
      if (it != mappings->firstCodeByDestination.end()) return it->second;
    }
  }
  return 0;
}

int32_t CMap::GetEntryCount() const {
  return mappings ? mappings->entryCount : 0;
}

}  // namespace pdf
