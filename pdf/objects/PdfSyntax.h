#pragma once

#include <array>
#include <cstdint>

#include "platform/Hex.h"

// Character classes of PDF syntax, shared by the lexer, the parsers and the renderers.
namespace pdf::syntax {

namespace detail {
enum : uint8_t { kWhitespace = 1, kDelimiter = 2, kDigit = 4, kNumberStart = 8 };

constexpr std::array<uint8_t, 256> MakeClasses() {
  std::array<uint8_t, 256> classes{};
  for (uint8_t c : {0, 9, 10, 12, 13, 32})
    classes[c] = kWhitespace;
  for (uint8_t c : {'%', '(', ')', '/', '<', '>', '[', ']', '{', '}'})
    classes[c] = kDelimiter;
  for (int c = '0'; c <= '9'; ++c)
    classes[c] = kDigit | kNumberStart;
  for (uint8_t c : {'+', '-', '.'})
    classes[c] = kNumberStart;
  return classes;
}
inline constexpr std::array<uint8_t, 256> kClasses = MakeClasses();
}  // namespace detail

// NUL, TAB, LF, form feed, CR and SPACE.
inline bool IsWhitespace(uint8_t c) {
  return (detail::kClasses[c] & detail::kWhitespace) != 0;
}

inline bool IsDelimiter(uint8_t c) {
  return (detail::kClasses[c] & detail::kDelimiter) != 0;
}

// Neither whitespace nor a delimiter: a byte of a number, keyword or name.
inline bool IsRegular(uint8_t c) {
  return (detail::kClasses[c] & (detail::kWhitespace | detail::kDelimiter)) == 0;
}

inline bool IsDigit(uint8_t c) {
  return (detail::kClasses[c] & detail::kDigit) != 0;
}

inline bool IsOctalDigit(uint8_t c) {
  return c >= '0' && c <= '7';
}

using ostrel::platform::HexValue;

inline bool IsHexDigit(uint8_t c) {
  return HexValue(c) >= 0;
}

// Where a comment that starts at pos ends: at the next CR or LF, or at the end. Outside
// strings and stream data a comment counts as whitespace.
inline int SkipComment(const uint8_t* buffer, int length, int pos) {
  while (pos < length && buffer[pos] != '\r' && buffer[pos] != '\n')
    ++pos;
  return pos;
}

// Bytes that start a number (and so may start a reference).
inline bool StartsNumber(uint8_t c) {
  return (detail::kClasses[c] & detail::kNumberStart) != 0;
}

}  // namespace pdf::syntax
