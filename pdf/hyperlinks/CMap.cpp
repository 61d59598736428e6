#include "pdf/hyperlinks/CMap.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "pdf/hyperlinks/HyperlinkLimits.h"
#include "pdf/objects/PdfArray.h"
#include "pdf/objects/PdfExcpt.h"
#include "pdf/objects/PdfNumeric.h"

namespace pdf {
namespace {

constexpr const char* kWhere = "CMap::LoadFromStream()";
// The highest code a map holds text for.
constexpr uint32_t kHighestCode = 0xFFFF;

// PDF delimiters and white space end a name.
bool EndsName(uint8_t c) {
  return c == 0 || c == 9 || c == 10 || c == 12 || c == 13 || c == 32 || c == '(' || c == ')' ||
         c == '<' || c == '>' || c == '[' || c == ']' || c == '{' || c == '}' || c == '/' ||
         c == '%';
}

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
      } else if (Skip("begincidrange")) {
        ReadCidEntries(true);
      } else if (Skip("begincidchar")) {
        ReadCidEntries(false);
      } else if (Skip("usecmap")) {
        if (lastName >= 0) map.Writable().usedCMap = NameAt(lastName);
      } else if (Skip("/WMode")) {
        SkipWhitespace();
        if (AtByte('1')) map.Writable().wMode = 1;
      } else {
        if (data[pos] == '/') lastName = pos;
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

  // The name that starts at `at` (its "/"), without the "/".
  std::string NameAt(int at) const {
    int end = at + 1;
    while (end < length && !EndsName(data[end]))
      ++end;
    return std::string(reinterpret_cast<const char*>(data) + at + 1, end - at - 1);
  }

  // The code a source string stands for: all its bytes, high byte first, where the code space
  // has codes of its length; else its first byte for one-byte codes, else its first two
  // bytes (missing bytes count as 0).
  uint32_t CodeOf(const CPdfString& s) const {
    const uint8_t* bytes = s.GetData();
    const int n = s.GetLength();
    if (n >= 1 && n <= 4 && map.GetCodeSpace().HasCodesOf(static_cast<std::size_t>(n))) {
      uint32_t code = 0;
      for (int i = 0; i < n; ++i)
        code = code << 8 | bytes[i];
      return code;
    }
    uint8_t b0 = n > 0 ? bytes[0] : 0;
    if (map.codeWidth == 1) return b0;
    uint8_t b1 = n > 1 ? bytes[1] : 0;
    return static_cast<uint32_t>(b0 << 8 | b1);
  }

  // Pairs of bounds up to endcodespacerange. The first bound's stored length (hex digits
  // for a hexadecimal string, bytes for a literal one) sets the code width.
  void ReadCodeSpaceRange() {
    for (bool first = true;; first = false) {
      SkipWhitespace();
      if (!AtByte('<') && !AtByte('(')) break;
      std::unique_ptr<CPdfString> low = ParseString();
      const int stored = low->GetLength();
      low->Decode();
      if (first) {
        if (stored == 2) {
          map.codeWidth = 1;
        } else if (stored == 4) {
          map.codeWidth = 2;
        } else if (low->GetLength() != 3 && low->GetLength() != 4) {
          throw PdfExcpt(kWhere, "Strange code space range");
        }
      }
      SkipWhitespace();
      if (!AtByte('<') && !AtByte('(')) break;
      std::unique_ptr<CPdfString> high = ParseDecodedString();
      map.Writable().codeSpace.Add(low->GetBytes(), high->GetBytes());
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
      const uint32_t low = CodeOf(*lowString);
      const uint32_t high = CodeOf(*highString);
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
  // Only codes up to kHighestCode get entries; the rest of a range is passed over.
  void ReadRangeWithDestination(uint32_t low, uint32_t high) {
    std::unique_ptr<CPdfString> first = ParseDecodedString();
    std::string destination = first->GetBytes();
    const uint8_t lastByte = destination.empty() ? 0 : static_cast<uint8_t>(destination.back());
    for (uint32_t k = low; k <= std::min(high, kHighestCode); ++k) {
      if (!destination.empty()) destination.back() = static_cast<char>(lastByte + (k - low));
      map.Append(static_cast<uint16_t>(k), destination);
    }
  }

  void ReadRangeWithArray(uint32_t low, uint32_t high) {
    int consumed = 0;
    std::unique_ptr<CPdfArray> array = CPdfArray::ParseFromBuf(data + pos, length - pos, consumed);
    pos += consumed;
    if (static_cast<int64_t>(array->GetCount()) != static_cast<int64_t>(high) - low + 1) {
      throw PdfExcpt(kWhere, "Strange number of objects in bfrange array");
    }
    for (int i = 0; i < array->GetCount(); ++i) {
      auto* s = dynamic_cast<CPdfString*>(array->GetAt(i));
      if (s == nullptr) throw PdfExcpt(kWhere, "Invalid object in bfrange array");
      s->Decode();
      if (low + i <= kHighestCode) map.Append(static_cast<uint16_t>(low + i), s->GetBytes());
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
      const uint32_t code = CodeOf(*source);
      if (code <= kHighestCode) map.Append(static_cast<uint16_t>(code), destination->GetBytes());
    }
  }

  // cidrange: <low> <high> cid; cidchar: <code> cid; up to the section's end keyword.
  void ReadCidEntries(bool ranges) {
    const std::string_view end = ranges ? "endcidrange" : "endcidchar";
    for (;;) {
      SkipWhitespace();
      if (!AtByte('<')) {
        if (!Skip(end)) throw PdfExcpt(kWhere, "'" + std::string(end) + "' expected");
        return;
      }
      const uint32_t low = CodeOf(*ParseDecodedString());
      uint32_t high = low;
      if (ranges) {
        SkipWhitespace();
        high = CodeOf(*ParseDecodedString());
      }
      SkipWhitespace();
      int consumed = 0;
      const CPdfNumeric cid = CPdfNumeric::ParseValue(data + pos, length - pos, consumed);
      pos += consumed;
      if (!cid.IsInteger() || cid.GetInt() < 0 || high < low) continue;
      Mappings& m = map.Writable();
      if (m.cidRanges.size() >= kMaxCidRanges) {
        throw PdfExcpt(kWhere, "Character map exceeds the limit of " +
                                   std::to_string(kMaxCidRanges) + " CID ranges");
      }
      m.cidRanges.push_back({low, high, static_cast<uint32_t>(cid.GetInt())});
    }
  }

  CMap& map;
  const uint8_t* data;
  int length;
  int pos = 0;
  int lastName = -1;  // where the last "/" was met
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

const CPdfFontCodeSpace& CMap::GetCodeSpace() const {
  static const CPdfFontCodeSpace kEmpty;
  return mappings ? mappings->codeSpace : kEmpty;
}

const std::vector<CMap::CCidRange>& CMap::GetCidRanges() const {
  static const std::vector<CCidRange> kNone;
  return mappings ? mappings->cidRanges : kNone;
}

const std::string& CMap::GetUsedCMap() const {
  static const std::string kNone;
  return mappings ? mappings->usedCMap : kNone;
}

int32_t CMap::GetWMode() const {
  return mappings ? mappings->wMode : 0;
}

}  // namespace pdf
