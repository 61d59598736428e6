// Hexadecimal digits, both ways: the one helper every layer uses.
#pragma once

#include <cstdint>

namespace ostrel::platform {

// The value of a hex digit of either case, or -1.
constexpr int HexValue(uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The digit of a value 0-15, lower case unless `upper` is set.
constexpr char HexDigit(unsigned value, bool upper = false) {
  return (upper ? "0123456789ABCDEF" : "0123456789abcdef")[value & 15];
}

}  // namespace ostrel::platform
