/*
 * Converts between code page 1252 bytes and UTF-16 through one 32-entry table for 80 to 9F;
 * outside that range a byte and its character have the same value. Widening indexes the table and
 * cannot fail, while narrowing searches it and can. The string forms apply the single-unit forms
 * in order, so the length stays the same.
 */
#include "pdf/hyperlinks/Cp1252.h"

#include <array>

namespace pdf {
namespace {

// Bytes 80 to 9F; the other bytes stand for the Unicode character of the same value.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

}  // namespace

char16_t WidenCp1252(unsigned char byte) {
  if (byte >= 0x80 && byte <= 0x9F) return kHighControls[byte - 0x80];
  return byte;
}

std::u16string WidenCp1252(std::string_view bytes) {
  std::u16string text;
  text.reserve(bytes.size());
  for (char c : bytes)
    text.push_back(WidenCp1252(static_cast<unsigned char>(c)));
  return text;
}

std::optional<unsigned char> NarrowCp1252(char16_t unit) {
  if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF)) return static_cast<unsigned char>(unit);
  // A search of the 32 entries: U+2019 sits at index 18 and gives 92, U+0081 finds itself, and
  // U+0080 is in no entry and has no byte.
  for (std::size_t i = 0; i < kHighControls.size(); ++i) {
    if (kHighControls[i] == unit) return static_cast<unsigned char>(0x80 + i);
  }
  return std::nullopt;
}

std::optional<std::string> NarrowCp1252(std::u16string_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (char16_t unit : text) {
    std::optional<unsigned char> byte = NarrowCp1252(unit);
    if (!byte) return std::nullopt;
    bytes.push_back(static_cast<char>(*byte));
  }
  return bytes;
}

}  // namespace pdf
