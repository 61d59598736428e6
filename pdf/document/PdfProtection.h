// How a document is protected: the values of its standard security handler that a copy must
// repeat to be protected the same way. Read from the encryption dictionary when a document
// is decrypted; written into a new one when it is encrypted.
#pragma once

#include <cstdint>

namespace pdf {

struct PdfProtection {
  std::int32_t version = 0;   // /V
  std::int32_t revision = 0;  // /R
  std::int32_t keyBits = 0;   // /Length (40 when the dictionary has none)
  // /P as the file has it, every bit kept: a copy grants exactly what the original granted.
  std::int32_t permissions = 0;

  bool operator==(const PdfProtection&) const = default;
};

}  // namespace pdf
