#pragma once

#include <cstdint>

#include "platform/Hex.h"

// Character classes of PDF syntax shared by the parsers and renderers of this folder.
namespace pdf::syntax {

// NUL, TAB, LF, CR and SPACE; form feed is not whitespace here.
inline bool IsWhitespace(uint8_t c) {
  return c == 0 || c == 9 || c == 10 || c == 13 || c == 32;
}

inline bool IsDelimiter(uint8_t c) {
  switch (c) {
    case '%':
    case '(':
    case ')':
    case '/':
    case '<':
    case '>':
    case '[':
    case ']':
    case '{':
    case '}':
      return true;
    default:
      return false;
  }
}

inline bool IsDigit(uint8_t c) {
  return c >= '0' && c <= '9';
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
  return IsDigit(c) || c == '+' || c == '-' || c == '.';
}

}  // namespace pdf::syntax
