/*
 * Reads a string's stored bytes as a view, turns hex digits into bytes and stores new content as a
 * fresh block.
 */
#include "pdf/hyperlinks/StringBytes.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "pdf/objects/PdfSyntax.h"

namespace pdf {

std::string_view StringBytes(const CPdfString& s) {
  if (s.GetData() == nullptr || s.GetLength() <= 0) return {};
  return {reinterpret_cast<const char*>(s.GetData()), static_cast<std::size_t>(s.GetLength())};
}

void HexDigitsToBytes(std::string_view digits, uint8_t* bytes) {
  const auto value = [](char c) {
    const int v = syntax::HexValue(static_cast<uint8_t>(c));
    return v < 0 ? 0 : v;
  };
  // For "4A7" the loop writes 4A, then 70, and stops at k = 2.
  for (std::size_t k = 0; 2 * k < digits.size(); ++k) {
    const int high = value(digits[2 * k]);
    const int low = 2 * k + 1 < digits.size() ? value(digits[2 * k + 1]) : 0;
    bytes[k] = static_cast<uint8_t>(high << 4 | low);
  }
}

void SetStringBytes(CPdfString& s, std::string_view bytes) {
  uint8_t* block = nullptr;
  if (!bytes.empty()) {
    block = static_cast<uint8_t*>(std::malloc(bytes.size()));
    if (block == nullptr) throw std::bad_alloc();
    // The copy is complete before SetData changes the string, so `bytes` may be a view of that
    // string's own content. Empty input stores a null block of length 0.
    std::memcpy(block, bytes.data(), bytes.size());
  }
  s.SetData(block, static_cast<int>(bytes.size()), true);
}

}  // namespace pdf
