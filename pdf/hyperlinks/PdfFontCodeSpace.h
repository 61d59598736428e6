// How a composite font's strings split into codes: the code space ranges of its encoding
// CMap (or of its ToUnicode map), each of one to four bytes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pdf {

class CPdfFontCodeSpace {
 public:
  // Most ranges one space holds; real CMaps have a handful.
  static constexpr std::size_t kMaxRanges = 256;

  // The space of every two-byte code, as Identity-H and Identity-V have it.
  static CPdfFontCodeSpace TwoBytes();

  // Adds the range from `low` to `high`: codes of their length whose every byte lies
  // between the bytes of `low` and `high` at the same place. Ranges whose bounds differ in
  // length, are empty or longer than four bytes, and ranges past kMaxRanges, are left out.
  void Add(std::string_view low, std::string_view high);
  bool IsEmpty() const { return ranges_.empty(); }
  // Whether some range has codes of `length` bytes.
  bool HasCodesOf(std::size_t length) const;

  // The length of the code at byte `at` of `bytes` (at < bytes.size()) and its value (its
  // bytes read high byte first): the range it lies in; for bytes that match none, the
  // length of the range whose leading bytes they match longest, else of the shortest range
  // (1 for an empty space); never more than is left.
  std::size_t NextCode(std::string_view bytes, std::size_t at, uint32_t& code) const;
  // The bytes of `code` as the shortest code of a range that holds it; empty when none does.
  std::string BytesOf(uint32_t code) const;

 private:
  struct CRange {
    std::size_t length = 0;
    std::array<uint8_t, 4> low{};
    std::array<uint8_t, 4> high{};
  };
  // How many leading bytes of `bytes` (at least one) lie within `range`.
  static std::size_t MatchingPrefix(const CRange& range, std::string_view bytes);

  std::vector<CRange> ranges_;
};

}  // namespace pdf
