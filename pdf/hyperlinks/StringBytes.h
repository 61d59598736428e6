// Byte access to the decoded content of a CPdfString.
#pragma once

#include <cstdint>
#include <string_view>

#include "pdf/objects/PdfString.h"

namespace pdf {

// The stored bytes (hex digits for a string in hex form); valid until the string changes.
std::string_view StringBytes(const CPdfString& s);

// Hex digits to bytes: each pair one byte, an odd last digit read as if followed by 0, a
// character that is no digit as 0. `bytes` has room for (digits + 1) / 2.
void HexDigitsToBytes(std::string_view digits, uint8_t* bytes);

// Replaces the content by a copy of `bytes`, marked decoded.
void SetStringBytes(CPdfString& s, std::string_view bytes);

}  // namespace pdf
